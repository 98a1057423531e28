// Tasks shared by mention: what the people mentioned see, what they may change, and how their
// changes reach the owner's devices (change feed, revisions, conflicts), sockets and activity log.

import { randomUUID } from "node:crypto";
import { afterEach, describe, expect, it, vi } from "vitest";
import { API, errorDetail, insertFollow, insertSignedInUser, serverFixture } from "./helpers.js";

// Exact revisions and messages: the assessment's own revision is tested in assessment.test.ts.
const server = serverFixture({ assessTasks: false });

let serial = 0;
const newUser = (displayName: string | null) =>
  insertSignedInUser(server.app.db, `shared-${++serial}@example.test`, displayName);
type User = ReturnType<typeof newUser>;

type Json = Record<string, unknown>;

afterEach(() => {
  vi.restoreAllMocks();
});

const call = (user: User, method: "GET" | "POST" | "PATCH", url: string, payload?: object) =>
  server.app.inject({
    method,
    url: `${API}${url}`,
    headers: user.headers,
    ...(payload ? { payload } : {}),
  });

interface Task {
  id: number;
  clientId: string;
  revision: number;
}

/** Pushes one operation for `owner` and answers the stored task and the result. */
async function push(
  owner: User,
  operation: "create" | "update" | "delete",
  patch: Json,
  task?: Task,
): Promise<{ task: Task; result: Json }> {
  const clientId = task?.clientId ?? randomUUID();
  const response = await call(owner, "POST", "/sync/push", {
    operations: [
      {
        operation_id: randomUUID(),
        entity_type: "todo",
        operation,
        entity_client_id: clientId,
        server_id: task?.id ?? null,
        base_revision: task?.revision ?? null,
        patch,
      },
    ],
  });
  expect(response.statusCode, response.body).toBe(200);
  const result = (response.json() as { results: Json[] }).results[0] as Json;
  const entity = result.entity as Json;
  return {
    task: { id: entity.id as number, clientId, revision: entity.sync_revision as number },
    result,
  };
}

/** Ann owns a task shared with Ben (who lets Ann share with him) with two subtasks. */
async function sharedSetting() {
  const ann = newUser("Ann");
  const ben = newUser("Ben");
  const cat = newUser("Cat"); // follows nobody, is mentioned nowhere
  insertFollow(server.app.db, ann, ben, { allowSharing: true });
  const { task } = await push(ann, "create", { title: "Paint the fence", mentions: [ben.id] });
  const open = (await push(ann, "create", { title: "Buy paint", parent_todo_id: task.id })).task;
  const done = (
    await push(ann, "create", { title: "Sand", parent_todo_id: task.id, is_completed: true })
  ).task;
  return { ann, ben, cat, task, open, done };
}

const stored = (id: number) => {
  const row = server.app.db
    .prepare("SELECT user_id, revision, data, deleted_at FROM sync_records WHERE id = ?")
    .get(id) as { user_id: number; revision: number; data: string; deleted_at: string | null };
  return { ...row, data: JSON.parse(row.data) as Json };
};

async function sharedList(user: User) {
  const response = await call(user, "GET", "/todos/shared");
  expect(response.statusCode, response.body).toBe(200);
  return response.json() as { shared: Json[]; themes: unknown[] };
}

const changesAfter = async (user: User, after: number) =>
  (
    (await call(user, "GET", `/sync/changes?after=${after}`)).json() as {
      events: { entity: Json }[];
    }
  ).events.map((event) => event.entity);

const cursorOf = async (user: User) =>
  ((await call(user, "GET", "/sync/bootstrap")).json() as { cursor: number }).cursor;

describe("sharing by mention", () => {
  it("keeps only people who let the owner share, through the follow routes", async () => {
    const ann = newUser("Ann");
    const ben = newUser("Ben");
    server.app.db
      .prepare("UPDATE users SET preferences = ? WHERE id = ?")
      .run(JSON.stringify({ privacy_require_follow_confirmation: true }), ben.id);
    const mention = async () =>
      (await push(ann, "create", { title: "Walk", mentions: [ben.id] })).result;

    await call(ann, "POST", `/follows/${ben.id}`);
    // A pending request grants nothing; Ann, who sees Ben among the people she follows, is told.
    expect(await mention()).toMatchObject({ entity: { mentions: [] }, failed_shares: ["Ben"] });
    await call(ben, "POST", `/follows/requests/${ann.id}/confirm`);
    // Confirmed, but Ben has not let Ann share with him: he is named as a failed share.
    expect(await mention()).toMatchObject({ entity: { mentions: [] }, failed_shares: ["Ben"] });
    await call(ben, "PATCH", `/follows/followers/${ann.id}/sharing`, { allow_sharing: true });
    const shared = await mention();
    expect(shared).toMatchObject({ entity: { mentions: [{ id: ben.id }] }, failed_shares: [] });
    expect((await sharedList(ben)).shared.map((task) => task.id)).toContain(
      (shared.entity as Json).id,
    );
    await call(ben, "PATCH", `/follows/followers/${ann.id}/sharing`, { allow_sharing: false });
    expect(await mention()).toMatchObject({ entity: { mentions: [] }, failed_shares: ["Ben"] });
  });
});

describe("the shared list", () => {
  it("holds the tasks that mention the caller, with the sharer's name and subtasks", async () => {
    const { ann, ben, cat, task, open, done } = await sharedSetting();
    await push(ann, "create", { title: "Ann's own" });

    const { shared, themes } = await sharedList(ben);
    expect(themes).toEqual([]);
    expect(shared).toHaveLength(1);
    const [item] = shared as [Json];
    expect(item).toMatchObject({
      id: task.id,
      title: "Paint the fence",
      sharer_display_name: "Ann",
    });
    expect((item.subtasks as Json[]).map((s) => [s.id, s.parent_title])).toEqual([
      [open.id, "Paint the fence"],
      [done.id, "Paint the fence"],
    ]);
    expect(JSON.stringify(shared)).not.toContain(ann.email);
    expect((await sharedList(cat)).shared).toEqual([]);
    expect((await sharedList(ann)).shared).toEqual([]);
  });

  it("never holds a private task, whose text the people mentioned could not read", async () => {
    const { ann, ben } = await sharedSetting();
    const { task } = await push(ann, "create", { title: "gAAAAA-token", privacy: "private" });
    const { result } = await push(ann, "update", { mentions: [ben.id] }, task);
    expect(result.entity).toMatchObject({ privacy: "private", mentions: [] });
    expect((await sharedList(ben)).shared.map((item) => item.id)).not.toContain(task.id);
    const change = await call(ben, "PATCH", `/todos/shared/${task.id}`, { title: "plain" });
    expect(change.statusCode).toBe(404);
  });

  it("loses a task when its owner removes the mention or deletes it", async () => {
    const first = await sharedSetting();
    await push(first.ann, "update", { mentions: [] }, first.task);
    expect((await sharedList(first.ben)).shared).toEqual([]);
    const second = await sharedSetting();
    await push(second.ann, "delete", {}, second.task);
    expect((await sharedList(second.ben)).shared).toEqual([]);
  });
});

describe("who may change a shared task", () => {
  it.each([
    ["an id that never existed", () => 9_999_999],
    ["another user's task not shared with the caller", (s: Setting) => s.own],
    ["a share the owner revoked", (s: Setting) => s.revoked],
    ["a task that vanished", (s: Setting) => s.deleted],
  ])("answers 404 for %s and changes nothing", async (_name, pick) => {
    const setting = await adversarialSetting();
    const id = pick(setting);
    const before = id === 9_999_999 ? null : stored(id);
    for (const [method, url, body] of [
      ["PATCH", `/todos/shared/${id}`, { is_completed: true }],
      ["POST", `/todos/shared/${id}/subtasks`, { title: "Sneak in" }],
    ] as const) {
      const response = await call(setting.ben, method, url, body);
      expect(response.statusCode, `${method} ${url}`).toBe(404);
      expect(errorDetail(response.json()).code).toBe("todo.error.notFound");
    }
    if (before) expect(stored(id)).toEqual(before);
    const count = server.app.db
      .prepare("SELECT COUNT(*) AS n FROM sync_records WHERE data LIKE '%Sneak in%'")
      .get() as { n: number };
    expect(count.n).toBe(0);
  });

  it("refuses the owner's fields (403) and malformed values (422), changing nothing", async () => {
    const { ben, task } = await sharedSetting();
    const before = stored(task.id);
    const cases: [Json, number][] = [
      [{ privacy: "private" }, 403],
      [{ mentions: [] }, 403],
      [{ coach_id: 3 }, 403],
      [{ theme_id: 1 }, 403],
      [{ recurrence: { frequency: "daily" } }, 403],
      [{ parent_todo_id: 1 }, 403],
      [{ title: "ok", user_id: ben.id }, 422],
      [{ title: "x".repeat(5000) }, 422],
      [{ title: "" }, 422],
      [{ is_completed: "yes" }, 422],
      [{ completed_at: new Date(Date.now() + 86_400_000).toISOString() }, 422],
      [{ due_time: "25:99" }, 422],
      [{ due_date: "2026-02-30" }, 422],
      [{}, 422],
    ];
    for (const [patch, status] of cases) {
      const response = await call(ben, "PATCH", `/todos/shared/${task.id}`, patch);
      expect(response.statusCode, JSON.stringify(patch).slice(0, 80)).toBe(status);
      errorDetail(response.json());
    }
    expect(stored(task.id)).toEqual(before);
  });

  it("takes the home screen's pin and move payloads, whose day must be a real one", async () => {
    const { ben, task } = await sharedSetting();
    const send = (patch: Json) => call(ben, "PATCH", `/todos/shared/${task.id}`, patch);
    expect((await send({ pinned_to_today_date: "2026-03-10", someday: false })).statusCode).toBe(
      200,
    );
    expect(stored(task.id).data).toMatchObject({ pinned_to_today_date: "2026-03-10" });
    const later = { pinned_to_today_date: null, someday: false, is_stale: true };
    expect((await send(later)).statusCode).toBe(200);
    expect(stored(task.id).data).toMatchObject(later);
    expect((await send({ pinned_to_today_date: "2026-02-30" })).statusCode).toBe(422);
    expect((await send({ is_stale: "yes" })).statusCode).toBe(422);
  });

  it("keeps the mentions when they are sent back unchanged with a new title", async () => {
    const { ann, ben, task } = await sharedSetting();
    const response = await call(ben, "PATCH", `/todos/shared/${task.id}`, {
      title: "Paint the fence white",
      mentions: [{ id: ben.id, display_name: "Ben" }],
    });
    expect(response.statusCode, response.body).toBe(200);
    expect(stored(task.id).data).toMatchObject({
      title: "Paint the fence white",
      mentions: [{ id: ben.id, display_name: "Ben" }],
    });
    expect(stored(task.id).user_id).toBe(ann.id);
  });
});

interface Setting {
  ben: User;
  own: number;
  revoked: number;
  deleted: number;
}

async function adversarialSetting(): Promise<Setting> {
  const { ann, ben, task } = await sharedSetting();
  const own = (await push(ann, "create", { title: "Not for Ben" })).task.id;
  const revoked = (await push(ann, "update", { mentions: [] }, task)).task.id;
  const gone = (await push(ann, "create", { title: "Gone", mentions: [ben.id] })).task;
  await push(ann, "delete", {}, gone);
  return { ben, own, revoked, deleted: gone.id };
}

describe("a change by a person the task is shared with", () => {
  it("completes it for the owner: feed, revision, completer, sockets and activity", async () => {
    const { ann, ben, task } = await sharedSetting();
    const cursor = await cursorOf(ann);
    const notify = vi.spyOn(server.app.notifications, "notify");

    const response = await call(ben, "PATCH", `/todos/shared/${task.id}`, { is_completed: true });
    expect(response.statusCode, response.body).toBe(200);
    const answer = (response.json() as { todo: Json }).todo;
    expect(answer).toMatchObject({
      id: task.id,
      is_completed: true,
      completed_by_user_id: ben.id,
      completed_by_display_name: "Ben",
      sharer_display_name: "Ann",
    });
    expect(typeof answer.completed_at).toBe("string");

    // The owner's devices pull the change, with a new revision.
    const pulled = await changesAfter(ann, cursor);
    expect(pulled.find((entity) => entity.id === task.id)).toMatchObject({
      is_completed: true,
      completed_by_user_id: ben.id,
      sync_revision: task.revision + 1,
    });
    expect(notify.mock.calls).toEqual(
      expect.arrayContaining([
        [ann.id, "todo_updated"],
        [ben.id, "todo_updated"],
        [ann.id, "activity_log_updated"],
      ]),
    );
    const events = (await call(ann, "GET", "/activity-log")).json() as { events: Json[] };
    expect(events.events[0]).toMatchObject({
      type: "friend_finished_mine",
      title_args: expect.objectContaining({ actor: "Ben", todo: "Paint the fence" }),
    });
    // Completing again tells the owner nothing new.
    await call(ben, "PATCH", `/todos/shared/${task.id}`, { is_completed: true });
    const again = (await call(ann, "GET", "/activity-log")).json() as { events: Json[] };
    expect(again.events[0]?.current_count).toBe(events.events[0]?.current_count);
  });

  it("meets the owner's own queued change to the same field as a conflict", async () => {
    const { ann, ben, task } = await sharedSetting();
    await call(ben, "PATCH", `/todos/shared/${task.id}`, { title: "Ben's title" });
    // Ann's device last saw the task before Ben's change.
    const { result } = await push(ann, "update", { title: "Ann's title" }, task);
    expect(result.status).toBe("conflict");
    expect(stored(task.id).data.title).toBe("Ben's title");
  });

  it("loses its completer when the owner reopens it, so a later finish is the owner's", async () => {
    const { ann, ben, task } = await sharedSetting();
    await call(ben, "PATCH", `/todos/shared/${task.id}`, { is_completed: true });
    const reopened = await push(
      ann,
      "update",
      { is_completed: false },
      {
        ...task,
        revision: stored(task.id).revision,
      },
    );
    expect(reopened.result.status).toBe("applied");
    await push(ann, "update", { is_completed: true }, reopened.task);
    expect(stored(task.id).data).toMatchObject({
      is_completed: true,
      completed_by_user_id: null,
      completed_by_display_name: null,
    });
  });

  it("drops the open subtasks with the task and restores them with it", async () => {
    const { ben, task, open, done } = await sharedSetting();
    await call(ben, "PATCH", `/todos/shared/${task.id}`, { is_dropped: true });
    expect(stored(task.id).data.is_dropped).toBe(true);
    expect(stored(open.id).data).toMatchObject({ is_dropped: true });
    expect(stored(done.id).data).toMatchObject({ is_dropped: false, is_completed: true });

    await call(ben, "PATCH", `/todos/shared/${task.id}`, { is_dropped: false });
    expect(stored(task.id).data).toMatchObject({ is_dropped: false, dropped_at: null });
    expect(stored(open.id).data).toMatchObject({ is_dropped: false, dropped_at: null });
  });

  it("reaches a subtask of a shared task through its parent", async () => {
    const { ben, cat, open } = await sharedSetting();
    expect(
      (await call(cat, "PATCH", `/todos/shared/${open.id}`, { is_completed: true })).statusCode,
    ).toBe(404);
    const response = await call(ben, "PATCH", `/todos/shared/${open.id}`, { is_completed: true });
    expect(response.statusCode, response.body).toBe(200);
    expect(stored(open.id).data).toMatchObject({
      is_completed: true,
      completed_by_user_id: ben.id,
    });
  });
});

describe("a subtask added by a person the task is shared with", () => {
  it("belongs to the owner, enters their feed and is announced to both", async () => {
    const { ann, ben, task } = await sharedSetting();
    const cursor = await cursorOf(ann);
    const notify = vi.spyOn(server.app.notifications, "notify");
    const response = await call(ben, "POST", `/todos/shared/${task.id}/subtasks`, {
      title: "  Buy brushes ",
    });
    expect(response.statusCode, response.body).toBe(200);
    const subtask = (response.json() as { todo: Json }).todo;
    expect(subtask).toMatchObject({
      title: "Buy brushes",
      parent_todo_id: task.id,
      user_id: ann.id,
    });
    expect(stored(subtask.id as number).user_id).toBe(ann.id);
    expect((await changesAfter(ann, cursor)).map((entity) => entity.id)).toContain(subtask.id);
    expect(notify.mock.calls).toEqual(
      expect.arrayContaining([
        [ann.id, "todo_updated"],
        [ben.id, "todo_updated"],
      ]),
    );
    const listed = (await sharedList(ben)).shared[0] as Json;
    expect((listed.subtasks as Json[]).at(-1)).toMatchObject({
      id: subtask.id,
      title: "Buy brushes",
    });
  });

  it.each([
    ["an empty title", { title: "" }],
    ["a blank title", { title: "   " }],
    ["a title of 5,000 characters", { title: "x".repeat(5000) }],
    ["no title", {}],
    ["a field of its own choosing", { title: "ok", parent_todo_id: 1 }],
  ])("refuses %s with 422 and adds nothing", async (_name, body) => {
    const { ann, ben, task } = await sharedSetting();
    const cursor = await cursorOf(ann);
    const response = await call(ben, "POST", `/todos/shared/${task.id}/subtasks`, body);
    expect(response.statusCode).toBe(422);
    errorDetail(response.json());
    expect(await changesAfter(ann, cursor)).toEqual([]);
  });

  it("is not added under a subtask", async () => {
    const { ben, open } = await sharedSetting();
    const response = await call(ben, "POST", `/todos/shared/${open.id}/subtasks`, {
      title: "Deep",
    });
    expect(response.statusCode).toBe(422);
  });
});
