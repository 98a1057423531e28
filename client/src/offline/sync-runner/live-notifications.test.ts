// The notification socket with a scripted WebSocket and fake timers: reconnection pauses, the
// refusal that ends it, the desktop's first message and which messages count.

import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { NotificationSocket, notificationSocketUrl, type SocketLike } from "./live-notifications";

class FakeSocket implements SocketLike {
  onopen: ((event: Event) => void) | null = null;
  onmessage: ((event: MessageEvent) => void) | null = null;
  onclose: ((event: CloseEvent) => void) | null = null;
  onerror: ((event: Event) => void) | null = null;
  sent: string[] = [];
  closedWith: number | undefined | null = null;

  constructor(readonly url: string) {}
  send(data: string) {
    this.sent.push(data);
  }
  close(code?: number) {
    if (this.closedWith !== null) return;
    this.closedWith = code;
    // The platform reports an unclean close of its own as 1006.
    this.onclose?.({ code: code ?? 1006 } as CloseEvent);
  }
  open() {
    this.onopen?.({} as Event);
  }
  receive(data: unknown) {
    this.onmessage?.({ data } as MessageEvent);
  }
  /** The service closes the connection. */
  drop(code: number) {
    this.closedWith = code;
    this.onclose?.({ code } as CloseEvent);
  }
}

let sockets: FakeSocket[];
let received: string[];
let refused: number;

function start(token: string | null = null) {
  const socket = new NotificationSocket({
    url: "wss://service.example/api/ws/notifications",
    createSocket: (url) => {
      const created = new FakeSocket(url);
      sockets.push(created);
      return created;
    },
    token: () => token,
    onMessage: (type) => received.push(type),
    onRefused: () => (refused += 1),
  });
  socket.start();
  return socket;
}

const last = () => sockets[sockets.length - 1] as FakeSocket;

beforeEach(() => {
  vi.useFakeTimers();
  sockets = [];
  received = [];
  refused = 0;
});

afterEach(() => {
  vi.useRealTimers();
});

/** The pause before each new socket, while none of them ever opens. */
async function pauses(count: number): Promise<number[]> {
  const seen: number[] = [];
  for (let n = 0; n < count; n += 1) {
    const before = sockets.length;
    last().drop(1006);
    let waited = 0;
    while (sockets.length === before) {
      await vi.advanceTimersByTimeAsync(500);
      waited += 500;
    }
    seen.push(waited);
  }
  return seen;
}

describe("the notification socket", () => {
  it("reopens after 3, 6, 12, 24, 30 and 30 seconds, and starts over once a socket opens", async () => {
    start();
    expect(await pauses(6)).toEqual([3000, 6000, 12000, 24000, 30000, 30000]);
    last().open();
    expect(await pauses(2)).toEqual([3000, 6000]);
  });

  it("is not reopened after a refusal (1008), and says so once", async () => {
    start();
    last().open();
    last().drop(1008);
    await vi.advanceTimersByTimeAsync(120_000);
    expect(sockets).toHaveLength(1);
    expect(refused).toBe(1);
  });

  it("closes for good when stopped, also while waiting to reopen", async () => {
    const socket = start();
    last().open();
    socket.stop();
    expect(last().closedWith).toBeUndefined();
    await vi.advanceTimersByTimeAsync(120_000);
    expect(sockets).toHaveLength(1);

    const waiting = start();
    last().drop(1006);
    waiting.stop();
    await vi.advanceTimersByTimeAsync(120_000);
    expect(sockets).toHaveLength(2);
    expect(refused).toBe(0);
  });

  it("closes on an error and then reopens", async () => {
    start();
    last().open();
    last().onerror?.({} as Event);
    expect(last().closedWith).toBeUndefined();
    await vi.advanceTimersByTimeAsync(3000);
    expect(sockets).toHaveLength(2);
  });

  it("sends the desktop token as its first message, and nothing on the web", () => {
    start("desk-token");
    expect(last().url).toBe("wss://service.example/api/ws/notifications");
    expect(last().sent).toEqual([]);
    last().open();
    expect(last().sent.map((text) => JSON.parse(text))).toEqual([
      { type: "authenticate", token: "desk-token" },
    ]);

    start(null);
    last().open();
    expect(last().sent).toEqual([]);
  });

  it("passes on the type of JSON messages and ignores the rest", () => {
    start();
    last().open();
    for (const data of [
      '{"type":"todo_updated"}',
      "not json",
      '{"kind":"todo_updated"}',
      "null",
      '{"type":"log_item_updated","id":4}',
      new ArrayBuffer(2),
    ]) {
      last().receive(data);
    }
    expect(received).toEqual(["todo_updated", "log_item_updated"]);
  });
});

describe("the socket's address", () => {
  it.each([
    ["/app/api", "http://127.0.0.1:19010/app/", "ws://127.0.0.1:19010/app/api/ws/notifications"],
    [
      "https://quorvel.example/api/",
      "velvane://localhost/",
      "wss://quorvel.example/api/ws/notifications",
    ],
    [
      "http://localhost:8000/api",
      "http://velvane.localhost/",
      "ws://localhost:8000/api/ws/notifications",
    ],
  ])("API %s from page %s → %s", (api, page, url) => {
    expect(notificationSocketUrl(api, page)).toBe(url);
  });
});
