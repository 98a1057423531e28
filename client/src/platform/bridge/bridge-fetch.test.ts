import { describe, expect, it } from "vitest";
import { createBridgeFetch, type BridgeInvoke } from "./bridge-fetch";

interface FakeAnswer {
  status?: number;
  statusText?: string;
  url?: string;
  headers?: [string, string][];
  /** Body pieces, each answered by one read; the last read carries the end flag. */
  chunks?: string[];
  /** The read (0-based) that fails with "connection reset". */
  failRead?: number;
}

interface Deferred {
  promise: Promise<void>;
  resolve: () => void;
}

function deferred(): Deferred {
  let resolve = () => {};
  const promise = new Promise<void>((r) => (resolve = r));
  return { promise, resolve };
}

const encoder = new TextEncoder();

function readerOf(response: Response): ReadableStreamDefaultReader<Uint8Array> {
  if (!response.body) throw new Error("the response has no body");
  return response.body.getReader();
}

/** An in-memory bridge speaking the five operations as the shell does. */
class FakeBridge {
  readonly calls: { command: string; args: Record<string, unknown> }[] = [];
  readonly configs: Record<string, unknown>[] = [];
  /** When set, the named operation waits for it before answering. */
  readonly gates: Partial<Record<string, Deferred>> = {};
  private nextRid = 1;
  private readonly requests = new Map<number, { cancelled: boolean; bodyRid?: number }>();
  private readonly bodies = new Map<number, { reads: number; freed: boolean }>();

  constructor(private readonly answer: FakeAnswer = {}) {}

  commands(name: string): Record<string, unknown>[] {
    return this.calls.filter((c) => c.command === `plugin:http|${name}`).map((c) => c.args);
  }

  readonly invoke: BridgeInvoke = async (command, args) => {
    this.calls.push({ command, args });
    const operation = command.replace("plugin:http|", "");
    await this.gates[operation]?.promise;
    const rid = args.rid as number;
    switch (operation) {
      case "fetch": {
        const config = args.clientConfig as Record<string, unknown>;
        if (String(config.url).includes("refused")) throw `URL ${String(config.url)} refused`;
        this.configs.push(config);
        const id = this.nextRid++;
        this.requests.set(id, { cancelled: false });
        return id;
      }
      case "fetch_send": {
        const request = this.requests.get(rid);
        if (!request || request.cancelled) throw "Request cancelled";
        const bodyRid = this.nextRid++;
        request.bodyRid = bodyRid;
        this.bodies.set(bodyRid, { reads: 0, freed: false });
        return {
          status: this.answer.status ?? 200,
          statusText: this.answer.statusText ?? "OK",
          url: this.answer.url ?? String(this.configs.at(-1)?.url),
          headers: this.answer.headers ?? [],
          rid: bodyRid,
        };
      }
      case "fetch_read_body": {
        const body = this.bodies.get(rid);
        if (!body || body.freed) throw `no body with rid ${rid}`;
        const index = body.reads++;
        if (index === this.answer.failRead) throw "connection reset";
        const chunks = this.answer.chunks ?? [];
        const ended = index >= chunks.length - 1;
        return [...encoder.encode(chunks[index] ?? ""), ended ? 1 : 0];
      }
      case "fetch_cancel": {
        const request = this.requests.get(rid);
        if (request) request.cancelled = true;
        return null;
      }
      case "fetch_cancel_body": {
        const body = this.bodies.get(rid);
        if (body) body.freed = true;
        return null;
      }
      default:
        throw `command ${command} not found`;
    }
  };
}

describe("desktop fetch: the request", () => {
  it("fails at once when the signal is already aborted", async () => {
    const bridge = new FakeBridge();
    const controller = new AbortController();
    controller.abort();
    const fetch = createBridgeFetch(bridge.invoke);
    await expect(fetch("http://127.0.0.1:19010/x", { signal: controller.signal })).rejects.toThrow(
      "Request cancelled",
    );
    expect(bridge.calls).toEqual([]);
  });

  it("sends method, URL, headers, body bytes and the bridge's own options", async () => {
    const bridge = new FakeBridge();
    const fetch = createBridgeFetch(bridge.invoke);
    await fetch(
      new Request("http://127.0.0.1:19010/app/api/sync/push", { headers: { "X-A": "1" } }),
      {
        method: "POST",
        body: "grüß",
        maxRedirections: 2,
        connectTimeout: 500,
      },
    );
    await fetch("http://127.0.0.1:19010/app/api/items", {
      method: "PATCH",
      headers: { "Content-Type": "application/json", "X-Caller": "yes" },
      body: JSON.stringify({ done: true }),
    });
    const [first, second] = bridge.configs;
    expect(first).toMatchObject({
      method: "POST",
      url: "http://127.0.0.1:19010/app/api/sync/push",
      data: [...encoder.encode("grüß")],
      maxRedirections: 2,
      connectTimeout: 500,
    });
    // The request's own headers and the type its body implies.
    expect(new Map(first?.headers as [string, string][])).toEqual(
      new Map([
        ["content-type", "text/plain;charset=UTF-8"],
        ["x-a", "1"],
      ]),
    );
    expect(second?.method).toBe("PATCH");
    expect(new Map(second?.headers as [string, string][])).toEqual(
      new Map([
        ["content-type", "application/json"],
        ["x-caller", "yes"],
      ]),
    );
    expect(second?.data).toEqual([...encoder.encode('{"done":true}')]);
  });

  it("sends no body for a GET and leaves unset options out", async () => {
    const bridge = new FakeBridge();
    await createBridgeFetch(bridge.invoke)("http://127.0.0.1:19010/app/api/health");
    const config = bridge.configs[0];
    expect(config?.method).toBe("GET");
    expect(config?.data).toBeNull();
    expect(JSON.parse(JSON.stringify(config))).not.toHaveProperty("maxRedirections");
  });

  it("passes the bridge's refusal on as an Error", async () => {
    const fetch = createBridgeFetch(new FakeBridge().invoke);
    const failure = fetch("http://refused.test/");
    await expect(failure).rejects.toBeInstanceOf(Error);
    await expect(failure).rejects.toThrow("URL http://refused.test/ refused");
  });
});

describe("desktop fetch: the response", () => {
  it("streams the body, keeps the answer's URL and headers, also on clones", async () => {
    const bridge = new FakeBridge({
      status: 201,
      statusText: "Created",
      url: "http://127.0.0.1:19010/app/api/final",
      headers: [
        ["content-type", "application/json"],
        ["set-cookie", "sid=1; Path=/"],
      ],
      chunks: ['{"sta', 'tus":', '"ok"}'],
    });
    const response = await createBridgeFetch(bridge.invoke)("http://127.0.0.1:19010/app/api/x");
    expect(response.status).toBe(201);
    expect(response.statusText).toBe("Created");
    expect(response.ok).toBe(true);
    const clone = response.clone();
    for (const answer of [response, clone]) {
      expect(answer.url).toBe("http://127.0.0.1:19010/app/api/final");
      expect(answer.headers.get("set-cookie")).toBe("sid=1; Path=/");
      expect(answer.headers.get("content-type")).toBe("application/json");
    }
    expect(await response.json()).toEqual({ status: "ok" });
    expect(await clone.text()).toBe('{"status":"ok"}');
    expect(bridge.commands("fetch_read_body")).toHaveLength(3);
    expect(bridge.commands("fetch_cancel_body")).toEqual([]);
  });

  it.each([204, 205, 304, 101, 103])("gives status %i no body and frees it natively", async (s) => {
    const bridge = new FakeBridge({ status: s, statusText: "", chunks: ["ignored"] });
    const response = await createBridgeFetch(bridge.invoke)("http://127.0.0.1:19010/x");
    expect(response.status).toBe(s);
    expect(response.ok).toBe(s >= 200 && s < 300);
    expect(response.body).toBeNull();
    expect(bridge.commands("fetch_read_body")).toEqual([]);
    expect(bridge.commands("fetch_cancel_body")).toEqual([{ rid: 2 }]);
  });

  it("fails the stream when a read fails and frees the body", async () => {
    const bridge = new FakeBridge({ chunks: ["one", "two", "three"], failRead: 1 });
    const response = await createBridgeFetch(bridge.invoke)("http://127.0.0.1:19010/x");
    const reader = readerOf(response);
    expect(new TextDecoder().decode((await reader.read()).value)).toBe("one");
    await expect(reader.read()).rejects.toThrow("connection reset");
    expect(bridge.commands("fetch_cancel_body")).toEqual([{ rid: 2 }]);
  });

  it("frees the body when the reader cancels the stream", async () => {
    const bridge = new FakeBridge({ chunks: ["one", "two", "three"] });
    const response = await createBridgeFetch(bridge.invoke)("http://127.0.0.1:19010/x");
    const reader = readerOf(response);
    await reader.read();
    await reader.cancel();
    expect(bridge.commands("fetch_cancel_body")).toEqual([{ rid: 2 }]);
  });
});

describe("desktop fetch: aborting", () => {
  it("cancels when the signal is set while the request is being prepared", async () => {
    const bridge = new FakeBridge();
    const gate = (bridge.gates.fetch = deferred());
    const controller = new AbortController();
    const pending = createBridgeFetch(bridge.invoke)("http://127.0.0.1:19010/x", {
      signal: controller.signal,
    });
    await Promise.resolve();
    controller.abort();
    gate.resolve();
    await expect(pending).rejects.toThrow("Request cancelled");
    expect(bridge.commands("fetch_cancel")).toEqual([{ rid: 1 }]);
    expect(bridge.commands("fetch_send")).toEqual([]);
  });

  it("cancels a request waiting for its answer", async () => {
    const bridge = new FakeBridge();
    const gate = (bridge.gates.fetch_send = deferred());
    const controller = new AbortController();
    const pending = createBridgeFetch(bridge.invoke)("http://127.0.0.1:19010/x", {
      signal: controller.signal,
    });
    await new Promise((r) => setTimeout(r, 0));
    expect(bridge.commands("fetch_send")).toHaveLength(1);
    controller.abort();
    expect(bridge.commands("fetch_cancel")).toEqual([{ rid: 1 }]);
    gate.resolve();
    await expect(pending).rejects.toThrow("Request cancelled");
  });

  it("ends a streaming body with 'Request cancelled'", async () => {
    const bridge = new FakeBridge({ chunks: ["one", "two", "three"] });
    const controller = new AbortController();
    const response = await createBridgeFetch(bridge.invoke)("http://127.0.0.1:19010/x", {
      signal: controller.signal,
    });
    const reader = readerOf(response);
    expect(new TextDecoder().decode((await reader.read()).value)).toBe("one");
    controller.abort();
    await expect(reader.read()).rejects.toThrow("Request cancelled");
    expect(bridge.commands("fetch_cancel")).toEqual([{ rid: 1 }]);
  });

  it("an abort after the body was read sends no cancel to the bridge", async () => {
    const bridge = new FakeBridge({ chunks: ["all"] });
    const controller = new AbortController();
    const response = await createBridgeFetch(bridge.invoke)("http://127.0.0.1:19010/x", {
      signal: controller.signal,
    });
    expect(await response.text()).toBe("all");
    controller.abort();
    expect(bridge.commands("fetch_cancel")).toEqual([]);
  });
});
