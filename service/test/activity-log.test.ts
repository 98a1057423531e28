// The activity log: events produced by what other people do with the caller's tasks, read by
// their recipient only, marked seen per recipient, and announced on the recipient's socket.

import { randomUUID } from "node:crypto";
import { beforeAll, describe, expect, it } from "vitest";
import { WebSocket } from "ws";
import { API, errorDetail, insertSignedInUser, serverFixture } from "./helpers.js";

const server = serverFixture({}, { listen: true });
let socketUrl: string;
beforeAll(() => {
  socketUrl = `ws://127.0.0.1:${server.port}${API}/ws/notifications`;
});

let serial = 0;
const newUser = (displayName: string | null) =>
  insertSignedInUser(server.app.db, `activity-${++serial}@example.test`, displayName);
type User = ReturnType<typeof newUser>;

/** The first element, which the test relies on being there. */
function first<T>(list: readonly T[]): T {
  const [item] = list;
  if (item === undefined) throw new Error("expected at least one element");
  return item;
}

/** `user` lets `sharer` share tasks with them. */
function allow(user: User, sharer: User) {
  server.app.db
    .prepare(
      `INSERT INTO follows (follower_id, followed_id, status, allow_sharing, created_at)
       VALUES (?, ?, 'confirmed', 1, '2026-01-01T00:00:00.000Z')`,
    )
    .run(sharer.id, user.id);
}

interface Operation {
  operation: "create" | "update";
  clientId: string;
  serverId?: number;
  /** The revision the device last saw (a device that keeps up with the service). */
  baseRevision?: number;
  patch: Record<string, unknown>;
}

interface Task {
  clientId: string;
  serverId: number;
  revision: number;
}

async function push(user: User, ...operations: Operation[]) {
  const response = await server.app.inject({
    method: "POST",
    url: `${API}/sync/push`,
    headers: user.headers,
    payload: {
      operations: operations.map((op) => ({
        operation_id: randomUUID(),
        entity_type: "todo",
        operation: op.operation,
        entity_client_id: op.clientId,
        server_id: op.serverId ?? null,
        base_revision: op.baseRevision ?? null,
        patch: op.patch,
      })),
    },
  });
  expect(response.statusCode, response.body).toBe(200);
  return (
    response.json() as { results: { server_id: number; entity: { sync_revision: number } }[] }
  ).results;
}

/** Sends a change to the task as a device that saw its latest revision. */
async function change(owner: User, task: Task, patch: Record<string, unknown>) {
  const result = first(
    await push(owner, {
      operation: "update",
      clientId: task.clientId,
      serverId: task.serverId,
      baseRevision: task.revision,
      patch,
    }),
  );
  task.revision = result.entity.sync_revision;
}

/** A task of `owner` that mentions the given people; returns its ids. */
async function sharedTask(
  owner: User,
  title: string,
  mentioned: User[],
  extra = {},
): Promise<Task> {
  const clientId = randomUUID();
  const result = first(
    await push(owner, {
      operation: "create",
      clientId,
      patch: { title, mentions: mentioned.map((person) => person.id), ...extra },
    }),
  );
  return { clientId, serverId: result.server_id, revision: result.entity.sync_revision };
}

const complete = (owner: User, task: Task, done = true) =>
  change(owner, task, { is_completed: done });

interface ActivityEvent {
  id: number;
  type: string;
  title_key: string;
  title_args: Record<string, unknown>;
  subtitle: string | null;
  actor: { id: number; display_name: string } | null;
  timestamp: string;
  is_seen: boolean;
  event_key: string;
  current_count: number;
  target: { report_id: number | null; log_item_id: number | null };
}

async function events(user: User): Promise<ActivityEvent[]> {
  const response = await server.app.inject({
    method: "GET",
    url: `${API}/activity-log`,
    headers: user.headers,
  });
  expect(response.statusCode, response.body).toBe(200);
  return (response.json() as { events: ActivityEvent[] }).events;
}

const markSeen = (user: User, payload: object) =>
  server.app.inject({
    method: "POST",
    url: `${API}/activity-log/seen`,
    headers: user.headers,
    payload,
  });

describe("events produced from what people do", () => {
  it("tells each person a task is shared with when its owner finishes it, once per finish", async () => {
    const ann = newUser("Ann");
    const ben = newUser("Ben");
    const cid = newUser("Cid");
    allow(ben, ann);
    allow(cid, ann);
    const task = await sharedTask(ann, "Paint the fence", [ben, cid]);
    expect(await events(ben)).toEqual([]);

    await complete(ann, task);
    const [event] = await events(ben);
    expect(event).toMatchObject({
      type: "friend_finished_shared",
      title_key: "activityLog.event.friendFinishedShared",
      title_args: { actor: "Ann", todo: "Paint the fence", when: "today" },
      actor: { id: ann.id, display_name: "Ann" },
      is_seen: false,
      current_count: 1,
      target: { report_id: null, log_item_id: null },
    });
    expect(typeof event?.event_key).toBe("string");
    expect(await events(cid)).toHaveLength(1);
    // The owner's own log stays empty: nobody else did anything.
    expect(await events(ann)).toEqual([]);

    // A change that does not finish it again adds nothing; reopening and finishing counts again.
    await change(ann, task, { title: "Paint the fence white" });
    expect((await events(ben))[0]?.current_count).toBe(1);
    await complete(ann, task, false);
    await complete(ann, task);
    const [again] = await events(ben);
    expect(again).toMatchObject({ current_count: 2, event_key: event?.event_key });
    expect(again?.title_args.todo).toBe("Paint the fence white");
  });

  it("tells the people of the parent task when a subtask of it is finished", async () => {
    const ann = newUser("Ann");
    const ben = newUser("Ben");
    allow(ben, ann);
    const parent = await sharedTask(ann, "Move house", [ben]);
    const sub = await sharedTask(ann, "Pack books", [], { parent_todo_id: parent.serverId });
    await complete(ann, sub);
    expect((await events(ben)).map((e) => e.title_args.todo)).toEqual(["Pack books"]);
  });

  it("counts each occurrence of a shared recurring task finished, once per occurrence", async () => {
    const ann = newUser("Ann");
    const ben = newUser("Ben");
    allow(ben, ann);
    const daily = { type: "daily", interval: 1, start_date: "2026-12-01", end_type: "never" };
    const template = await sharedTask(ann, "Stretch", [ben], { recurrence: daily });
    const occurrence = (day: string) =>
      server.app.inject({
        method: "POST",
        url: `${API}/todos/${template.serverId}/complete-recurring`,
        headers: ann.headers,
        payload: { local_date: day },
      });
    expect((await occurrence("2026-12-14")).statusCode).toBe(200);
    expect((await occurrence("2026-12-14")).statusCode).toBe(200); // the same one again
    expect((await events(ben))[0]).toMatchObject({
      current_count: 1,
      title_args: { todo: "Stretch" },
    });
    await occurrence("2026-12-15");
    expect(await events(ben)).toMatchObject([{ current_count: 2 }]);
  });

  it("announces a new event on the recipient's socket", async () => {
    const ann = newUser("Ann");
    const ben = newUser("Ben");
    allow(ben, ann);
    const task = await sharedTask(ann, "Water plants", [ben]);
    const socket = new WebSocket(socketUrl);
    const messages: unknown[] = [];
    socket.on("message", (data: Buffer) => messages.push(JSON.parse(data.toString())));
    await new Promise<void>((resolve, reject) => {
      socket.once("open", () => resolve());
      socket.once("error", reject);
    });
    const token = (ben.headers.authorization ?? "").slice("Bearer ".length);
    socket.send(JSON.stringify({ type: "authenticate", token }));
    // The socket listens once the hub has it.
    const deadline = Date.now() + 3000;
    while (server.app.notifications.count(ben.id) === 0 && Date.now() < deadline) {
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
    await complete(ann, task);
    while (messages.length === 0 && Date.now() < deadline) {
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
    socket.close();
    expect(messages).toContainEqual({ type: "activity_log_updated" });
  });
});

describe("marking events seen", () => {
  it("marks the caller's event only, and a forged key of another user changes nothing", async () => {
    const ann = newUser("Ann");
    const ben = newUser("Ben");
    const cid = newUser("Cid");
    allow(ben, ann);
    allow(cid, ann);
    const task = await sharedTask(ann, "Fix the bike", [ben, cid]);
    await complete(ann, task);
    const forBen = first(await events(ben));
    const forCid = first(await events(cid));

    // Ann (who has no such event) and Ben both send the key; only Ben's own event turns seen.
    expect((await markSeen(ann, { event_key: forCid.event_key, count: 1 })).statusCode).toBe(200);
    expect((await markSeen(ben, { event_key: forBen.event_key, count: 1 })).statusCode).toBe(200);
    expect((await events(ben))[0]?.is_seen).toBe(true);
    expect((await events(cid))[0]?.is_seen).toBe(false);
    expect(await events(ann)).toEqual([]);

    // Seen up to a count: a later finish makes it new again until that count is seen.
    await complete(ann, task, false);
    await complete(ann, task);
    expect((await events(ben))[0]).toMatchObject({ is_seen: false, current_count: 2 });
    // A count beyond the event's own cannot mark future finishes seen in advance.
    await markSeen(ben, { event_key: forBen.event_key, count: 99 });
    await complete(ann, task, false);
    await complete(ann, task);
    expect((await events(ben))[0]).toMatchObject({ is_seen: false, current_count: 3 });
  });

  it("refuses a malformed body with a clear error", async () => {
    const ben = newUser("Ben");
    for (const payload of [
      {},
      { event_key: "" },
      { event_key: "k", count: 0 },
      { event_key: "k", count: 1.5 },
      { event_key: "k", count: "1" },
      { event_key: 7, count: 1 },
      { event_key: "x".repeat(201), count: 1 },
      { event_key: "k", count: 1, user_id: 1 },
    ]) {
      const response = await markSeen(ben, payload);
      expect(response.statusCode, JSON.stringify(payload)).toBe(422);
      expect(errorDetail(response.json()).message).not.toBe("");
    }
  });

  it("is for signed-in people only", async () => {
    const read = await server.app.inject({ method: "GET", url: `${API}/activity-log` });
    expect(read.statusCode).toBe(401);
    const seen = await server.app.inject({
      method: "POST",
      url: `${API}/activity-log/seen`,
      payload: { event_key: "k", count: 1 },
    });
    expect(seen.statusCode).toBe(401);
  });
});

describe("lists of features still to come", () => {
  it.each([
    ["/coaches/selected", 200, { coaches: [] }],
    ["/goals/selected", 200, { goals: [] }],
    ["/follows/privacy/1", 404, null],
    ["/follows/p/someone/timeline-activity", 404, null],
  ])(
    "GET %s answers as for someone who follows nobody and chose nothing",
    async (url, status, body) => {
      const ann = newUser("Ann");
      const response = await server.app.inject({
        method: "GET",
        url: `${API}${url}`,
        headers: ann.headers,
      });
      expect(response.statusCode).toBe(status);
      if (body) expect(response.json()).toEqual(body);
      else expect(errorDetail(response.json()).code).toBe("follows.error.notFollowing");
    },
  );
});
