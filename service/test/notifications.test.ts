// The live-notification socket over a real loopback connection: who may listen, what a push
// announces and to whom, and how a sign-out ends the listening.

import { randomUUID } from "node:crypto";
import { beforeAll, describe, expect, it } from "vitest";
import { WebSocket } from "ws";
import { issueEmailToken } from "../src/mail.js";
import { createSession } from "../src/sessions.js";
import { insertUser } from "../src/users.js";
import { API, desktopHeaders, serverFixture } from "./helpers.js";

let socketUrl: string;

const server = serverFixture(
  {
    socketAuthTimeoutMs: 300,
    // Exact messages: the assessment's own announcement is tested in assessment.test.ts.
    assessTasks: false,
  },
  { listen: true },
);

beforeAll(() => {
  socketUrl = `ws://127.0.0.1:${server.port}${API}/ws/notifications`;
});

let serial = 0;
function newUser() {
  const user = insertUser(server.app.db, {
    email: `socket-${++serial}@example.test`,
    passwordHash: "x",
    displayName: null,
  });
  return { id: user.id, token: createSession(server.app.db, user.id) };
}

/** A client socket that records its messages and how it closed. */
function listen(headers: Record<string, string> = {}) {
  const socket = new WebSocket(socketUrl, { headers });
  const messages: unknown[] = [];
  socket.on("message", (data: Buffer) => messages.push(JSON.parse(data.toString())));
  const closed = new Promise<number>((resolve) => socket.on("close", (code) => resolve(code)));
  const opened = new Promise<void>((resolve, reject) => {
    socket.once("open", () => resolve());
    socket.once("error", reject);
  });
  return { socket, messages, closed, opened };
}

async function until(check: () => boolean, what: string) {
  const deadline = Date.now() + 3000;
  while (!check()) {
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
}

const cookie = (token: string) => ({ cookie: `quorvel_session=${token}` });

/** A client as the web page is: the session cookie on the upgrade. */
async function webClient(token: string, userId: number) {
  const client = listen(cookie(token));
  await client.opened;
  await until(() => server.app.notifications.count(userId) > 0, "the socket to be admitted");
  return client;
}

const create = (entityType: "todo" | "log_item" | "user_profile", patch: object) => ({
  operation_id: randomUUID(),
  entity_type: entityType,
  operation: entityType === "user_profile" ? "update" : "create",
  entity_client_id: randomUUID(),
  server_id: null,
  base_revision: null,
  base_snapshot: null,
  patch,
});

async function push(token: string, operations: object[]) {
  const response = await server.app.inject({
    method: "POST",
    url: `${API}/sync/push`,
    headers: desktopHeaders(token),
    payload: { operations },
  });
  expect(response.statusCode, response.body).toBe(200);
}

describe("who may listen", () => {
  it("admits the web page by its cookie and the desktop page by its first message", async () => {
    const web = newUser();
    const desktop = newUser();
    const webSocket = await webClient(web.token, web.id);

    const desktopSocket = listen();
    await desktopSocket.opened;
    desktopSocket.socket.send(JSON.stringify({ type: "authenticate", token: desktop.token }));
    await until(() => server.app.notifications.count(desktop.id) === 1, "the token to be accepted");

    await push(desktop.token, [create("todo", { title: "Desk" })]);
    await until(() => desktopSocket.messages.length === 1, "the desktop notification");
    expect(desktopSocket.messages).toEqual([{ type: "todo_updated" }]);
    expect(webSocket.messages).toEqual([]);
    webSocket.socket.close();
    desktopSocket.socket.close();
  });

  it.each([
    ["no cookie and no message", {}, null],
    ["an unknown token", {}, JSON.stringify({ type: "authenticate", token: "nope" })],
    ["a first message that is not JSON", {}, "hello"],
    ["a first message of another type", {}, JSON.stringify({ type: "ping" })],
    ["an ended session's cookie", "ended", null],
    ["the cookie from another site's page", "foreign", null],
  ] as const)("closes with 1008 given %s", async (_name, setup, message) => {
    const user = newUser();
    let headers: Record<string, string> = {};
    if (setup === "ended") {
      headers = cookie(user.token);
      await server.app.inject({ method: "POST", url: `${API}/auth/logout`, headers });
    } else if (setup === "foreign") {
      headers = { ...cookie(user.token), origin: "https://elsewhere.example" };
    }
    const client = listen(headers);
    await client.opened;
    if (message !== null) client.socket.send(message);
    expect(await client.closed).toBe(1008);
    expect(server.app.notifications.count(user.id)).toBe(0);
  });
});

describe("what a push announces", () => {
  it.each([
    ["a task", [create("todo", { title: "T" })], [{ type: "todo_updated" }]],
    ["a log item", [create("log_item", { title: "L" })], [{ type: "log_item_updated" }]],
    [
      "both, in one push",
      [create("log_item", { title: "L" }), create("todo", { title: "T" })],
      [{ type: "todo_updated" }, { type: "log_item_updated" }],
    ],
  ])("%s → to every socket of the user, to nobody else", async (_name, operations, expected) => {
    const user = newUser();
    const other = newUser();
    const first = await webClient(user.token, user.id);
    const second = await webClient(user.token, user.id);
    await until(() => server.app.notifications.count(user.id) === 2, "both sockets");
    const stranger = await webClient(other.token, other.id);

    await push(user.token, operations);
    await until(() => second.messages.length === expected.length, "the notifications");
    expect(first.messages).toEqual(expected);
    expect(second.messages).toEqual(expected);
    expect(stranger.messages).toEqual([]);
    for (const client of [first, second, stranger]) client.socket.close();
  });

  it("announces nothing for a push that changed no task or log item", async () => {
    const user = newUser();
    const client = await webClient(user.token, user.id);
    const todo = create("todo", { title: "Once" });
    await push(user.token, [todo]);
    await until(() => client.messages.length === 1, "the first notification");

    await push(user.token, [todo]); // the same operation again: a duplicate
    await push(user.token, [create("user_profile", { display_name: "New name" })]);
    // A later task push arrives after anything the two pushes above could have sent.
    await push(user.token, [create("todo", { title: "Marker" })]);
    await until(() => client.messages.length >= 2, "the marker");
    expect(client.messages).toEqual([{ type: "todo_updated" }, { type: "todo_updated" }]);
    client.socket.close();
  });
});

describe("signing out", () => {
  it("closes the session's sockets with 1008 and leaves other sessions listening", async () => {
    const user = newUser();
    const otherSession = createSession(server.app.db, user.id);
    const ending = await webClient(user.token, user.id);
    const staying = await webClient(otherSession, user.id);

    await server.app.inject({
      method: "POST",
      url: `${API}/auth/logout`,
      headers: cookie(user.token),
    });
    expect(await ending.closed).toBe(1008);
    await until(() => server.app.notifications.count(user.id) === 1, "the ended socket to go");
    await push(otherSession, [create("todo", { title: "Still here" })]);
    await until(() => staying.messages.length === 1, "the remaining socket's notification");
    staying.socket.close();
  });
});

describe("a password reset", () => {
  it("ends every socket of the user and voids the user's other reset links", async () => {
    const user = newUser();
    const other = newUser();
    const web = await webClient(user.token, user.id);
    const bystander = await webClient(other.token, other.id);
    const used = issueEmailToken(server.app.db, user.id, "reset");
    const spare = issueEmailToken(server.app.db, user.id, "reset");
    const othersLink = issueEmailToken(server.app.db, other.id, "reset");

    const reset = (token: string) =>
      server.app.inject({
        method: "POST",
        url: `${API}/auth/reset-password`,
        payload: { token, new_password: "a brand new secret" },
      });
    expect((await reset(used)).statusCode).toBe(200);
    expect(await web.closed).toBe(1008);
    await until(() => server.app.notifications.count(user.id) === 0, "the socket to be dropped");

    // A second mailed link (perhaps in a mailbox someone else reads) no longer works.
    expect((await reset(spare)).statusCode).toBe(400);
    // Other people keep their sockets and their links.
    expect(server.app.notifications.count(other.id)).toBe(1);
    expect((await reset(othersLink)).statusCode).toBe(200);
    bystander.socket.close();
  });
});
