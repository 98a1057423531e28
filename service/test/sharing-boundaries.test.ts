// Where sharing stops, tried over real requests on a loopback server: who hears of a change to a
// shared task, a permission withdrawn after a task was shared, and a push that tries to hang a
// subtask under somebody else's task.

import { randomUUID } from "node:crypto";
import { afterEach, describe, expect, it, vi } from "vitest";
import { API, insertFollow, insertSignedInUser, serverFixture } from "./helpers.js";

const server = serverFixture({ assessTasks: false }, { listen: true });

let serial = 0;
const newUser = (name: string) =>
  insertSignedInUser(server.app.db, `boundary-${++serial}@example.test`, name);
type User = ReturnType<typeof newUser>;
type Json = Record<string, unknown>;

afterEach(() => {
  vi.restoreAllMocks();
});

async function call(user: User, method: string, path: string, body?: object) {
  const response = await fetch(`http://127.0.0.1:${server.port}${API}${path}`, {
    method,
    headers: { ...user.headers, ...(body ? { "content-type": "application/json" } : {}) },
    ...(body ? { body: JSON.stringify(body) } : {}),
  });
  const text = await response.text();
  return { status: response.status, body: (text ? JSON.parse(text) : null) as Json };
}

async function pushTodo(owner: User, operation: "create" | "update", patch: Json, id?: number) {
  return call(owner, "POST", "/sync/push", {
    operations: [
      {
        operation_id: randomUUID(),
        entity_type: "todo",
        operation,
        entity_client_id: randomUUID(),
        server_id: id ?? null,
        base_revision: null,
        patch,
      },
    ],
  });
}

const entityOf = (answer: { body: Json }) =>
  ((answer.body.results as Json[])[0] as Json).entity as Json;

/** Ann shares a task with Ben and Cat, who both let her share with them. */
async function sharedWithTwo() {
  const ann = newUser("Ann");
  const ben = newUser("Ben");
  const cat = newUser("Cat");
  insertFollow(server.app.db, ann, ben, { allowSharing: true });
  insertFollow(server.app.db, ann, cat, { allowSharing: true });
  const created = await pushTodo(ann, "create", { title: "Paint", mentions: [ben.id, cat.id] });
  expect(created.status).toBe(200);
  const task = entityOf(created);
  expect(task.mentions).toHaveLength(2);
  return { ann, ben, cat, id: task.id as number };
}

const sharedIds = async (user: User) =>
  ((await call(user, "GET", "/todos/shared")).body.shared as Json[]).map((todo) => todo.id);

describe("everyone who sees a shared task hears of its changes", () => {
  it("a finish by one person it is shared with reaches the owner and the others", async () => {
    const { ann, ben, cat, id } = await sharedWithTwo();
    const notify = vi.spyOn(server.app.notifications, "notify");

    expect((await call(ben, "PATCH", `/todos/shared/${id}`, { is_completed: true })).status).toBe(
      200,
    );

    for (const user of [ann, ben, cat]) {
      expect(notify).toHaveBeenCalledWith(user.id, "todo_updated");
    }
    expect(notify).toHaveBeenCalledWith(cat.id, "activity_log_updated");
    const catEvents = (await call(cat, "GET", "/activity-log")).body.events as Json[];
    expect(catEvents[0]).toMatchObject({
      type: "friend_finished_shared",
      title_args: expect.objectContaining({ actor: "Ben", todo: "Paint" }),
    });
    const annEvents = (await call(ann, "GET", "/activity-log")).body.events as Json[];
    expect(annEvents[0]).toMatchObject({ type: "friend_finished_mine" });
    // The finisher is not told of their own finish.
    expect((await call(ben, "GET", "/activity-log")).body.events).toEqual([]);
  });

  it("the owner's own edits, pushed from a device, reach the people it is shared with", async () => {
    const { ann, ben, cat, id } = await sharedWithTwo();
    const notify = vi.spyOn(server.app.notifications, "notify");

    expect((await pushTodo(ann, "update", { title: "Paint the fence" }, id)).status).toBe(200);
    for (const user of [ann, ben, cat]) {
      expect(notify).toHaveBeenCalledWith(user.id, "todo_updated");
    }

    // Someone removed from the task hears of it too: their list loses it.
    notify.mockClear();
    expect((await pushTodo(ann, "update", { mentions: [ben.id] }, id)).status).toBe(200);
    expect(notify).toHaveBeenCalledWith(cat.id, "todo_updated");
    expect(await sharedIds(cat)).toEqual([]);

    // So does the one it is still shared with when the owner deletes it.
    notify.mockClear();
    const removed = await call(ann, "POST", "/sync/push", {
      operations: [
        {
          operation_id: randomUUID(),
          entity_type: "todo",
          operation: "delete",
          entity_client_id: randomUUID(),
          server_id: id,
          base_revision: null,
          patch: {},
        },
      ],
    });
    expect(removed.status).toBe(200);
    expect(notify).toHaveBeenCalledWith(ben.id, "todo_updated");
    expect(await sharedIds(ben)).toEqual([]);
  });

  it("a subtask the owner adds reaches the people its parent is shared with", async () => {
    const { ann, ben, id } = await sharedWithTwo();
    const notify = vi.spyOn(server.app.notifications, "notify");
    expect((await call(ann, "POST", `/todos/${id}/subtasks`, { title: "Buy paint" })).status).toBe(
      200,
    );
    expect(notify).toHaveBeenCalledWith(ben.id, "todo_updated");
  });
});

describe("a withdrawn sharing permission withdraws what was shared", () => {
  it.each([
    [
      "the sharee switches sharing off",
      (ann: User, ben: User) =>
        call(ben, "PATCH", `/follows/followers/${ann.id}/sharing`, { allow_sharing: false }),
    ],
    [
      "the owner unfollows the sharee",
      (ann: User, ben: User) => call(ann, "DELETE", `/follows/${ben.id}`),
    ],
  ])("%s: the task leaves the list and refuses changes", async (_case, withdraw) => {
    const { ann, ben, cat, id } = await sharedWithTwo();
    expect(await sharedIds(ben)).toEqual([id]);
    const notify = vi.spyOn(server.app.notifications, "notify");

    expect((await withdraw(ann, ben)).status).toBe(200);

    expect(await sharedIds(ben)).toEqual([]);
    const refused = await call(ben, "PATCH", `/todos/shared/${id}`, { title: "Mine now" });
    expect(refused.status).toBe(404);
    expect((await call(ben, "POST", `/todos/shared/${id}/subtasks`, { title: "x" })).status).toBe(
      404,
    );
    // Ben's open windows read their shared list again.
    expect(notify).toHaveBeenCalledWith(ben.id, "todo_updated");
    // Cat's permission stands; the owner's task is untouched.
    expect(await sharedIds(cat)).toEqual([id]);
    const bootstrap = (await call(ann, "GET", "/sync/bootstrap")).body.todos as Json[];
    expect(bootstrap.find((todo) => todo.id === id)?.title).toBe("Paint");
  });

  it("comes back when sharing is allowed again", async () => {
    const { ann, ben, id } = await sharedWithTwo();
    const path = `/follows/followers/${ann.id}/sharing`;
    await call(ben, "PATCH", path, { allow_sharing: false });
    await call(ben, "PATCH", path, { allow_sharing: true });
    expect(await sharedIds(ben)).toEqual([id]);
  });
});

describe("a pushed parent", () => {
  it("must be a task of the pusher's own", async () => {
    const ann = newUser("Ann");
    const eve = newUser("Eve");
    const annTask = entityOf(await pushTodo(ann, "create", { title: "Ann's" }));
    const eveTask = entityOf(await pushTodo(eve, "create", { title: "Eve's" }));
    const annLog = entityOf(
      await call(ann, "POST", "/sync/push", {
        operations: [
          {
            operation_id: randomUUID(),
            entity_type: "log_item",
            operation: "create",
            entity_client_id: randomUUID(),
            patch: { title: "Logged" },
          },
        ],
      }),
    );

    // Forged: a create under Eve's task, an update moving her own task under it, a parent that
    // does not exist, a log item as parent, and a task as its own parent.
    const forged: [string, "create" | "update", Json, number?][] = [
      ["create", "create", { title: "x", parent_todo_id: annTask.id }],
      ["update", "update", { parent_todo_id: annTask.id }, eveTask.id as number],
      ["unknown", "create", { title: "x", parent_todo_id: 987_654 }],
      ["log item", "create", { title: "x", parent_todo_id: annLog.id }],
    ];
    for (const [name, operation, patch, id] of forged) {
      const answer = await pushTodo(eve, operation, patch, id);
      expect(answer.status, name).toBe(422);
    }
    const self = await pushTodo(
      ann,
      "update",
      { parent_todo_id: annTask.id },
      annTask.id as number,
    );
    expect(self.status).toBe(422);

    const annTodos = (await call(ann, "GET", "/sync/bootstrap")).body.todos as Json[];
    expect(annTodos.filter((todo) => todo.parent_todo_id === annTask.id)).toEqual([]);
    const eveTodos = (await call(eve, "GET", "/sync/bootstrap")).body.todos as Json[];
    expect(eveTodos.map((todo) => todo.parent_todo_id ?? null)).toEqual([null]);

    // A subtask under one's own task, and one moved back to the top, are fine.
    const own = await pushTodo(eve, "create", { title: "Sub", parent_todo_id: eveTask.id });
    expect(own.status).toBe(200);
    const ownId = entityOf(own).id as number;
    expect((await pushTodo(eve, "update", { parent_todo_id: null }, ownId)).status).toBe(200);
  });
});
