// Subtask creation and reorder on the stand-in, over a real loopback socket and SQLite: only the
// caller's own live top-level task takes subtasks, a reorder names exactly its subtasks, and each
// change reaches the caller's other devices through the change feed and the live socket.

import { randomUUID } from "node:crypto";
import { describe, expect, it } from "vitest";
import { WebSocket } from "ws";
import { createSession } from "../src/sessions.js";
import { API, desktopHeaders, errorDetail, insertSignedInUser, serverFixture } from "./helpers.js";

const server = serverFixture({}, { listen: true });

type Headers = Record<string, string>;
type Todo = Record<string, unknown> & { id: number };
interface User {
  id: number;
  headers: Headers;
}

let serial = 0;
const newUser = (): User =>
  insertSignedInUser(server.app.db, `subtasks-${++serial}@example.test`, `Person ${serial}`);

async function call(headers: Headers, method: string, path: string, body?: object) {
  const response = await fetch(`http://127.0.0.1:${server.port}${API}${path}`, {
    method,
    headers: body ? { ...headers, "content-type": "application/json" } : headers,
    body: body ? JSON.stringify(body) : undefined,
  });
  const text = await response.text();
  return {
    status: response.status,
    body: text ? (JSON.parse(text) as Record<string, unknown>) : {},
  };
}

async function push(user: User, operation: "create" | "delete", patch: object, todo?: Todo) {
  const { status, body } = await call(user.headers, "POST", "/sync/push", {
    operations: [
      {
        operation_id: randomUUID(),
        entity_type: "todo",
        operation,
        entity_client_id: (todo?.client_id as string | undefined) ?? randomUUID(),
        server_id: todo?.id ?? null,
        patch,
      },
    ],
  });
  expect(status, JSON.stringify(body)).toBe(200);
  return (body.results as { entity: Todo }[])[0]?.entity as Todo;
}

const createTask = (user: User, patch: object = {}) =>
  push(user, "create", { title: "Plan the trip", ...patch });

const addSubtask = (user: User, parentId: number, body: object) =>
  call(user.headers, "POST", `/todos/${parentId}/subtasks`, body);

async function feedAfter(headers: Headers, cursor: number): Promise<Todo[]> {
  const { body } = await call(headers, "GET", `/sync/changes?after=${cursor}`);
  return (body.events as { entity: Todo }[]).map((event) => event.entity);
}

async function cursorOf(headers: Headers): Promise<number> {
  return (await call(headers, "GET", "/sync/changes?after=0&limit=1000")).body.cursor as number;
}

describe("create subtask", () => {
  it("appends a subtask after the existing ones, pulled by the caller's other device", async () => {
    const ann = newUser();
    const phone = desktopHeaders(createSession(server.app.db, ann.id));
    const parent = await createTask(ann);
    const cursor = await cursorOf(phone);

    const first = await addSubtask(ann, parent.id, {
      title: "Book the train",
      hashtags: ["travel"],
    });
    expect(first.status, JSON.stringify(first.body)).toBe(200);
    const second = await addSubtask(ann, parent.id, { title: "Pack", hashtags: [] });
    const [a, b] = [first.body.todo as Todo, second.body.todo as Todo];
    expect(a).toMatchObject({
      parent_todo_id: parent.id,
      title: "Book the train",
      user_id: ann.id,
    });
    expect(a.hashtags).toEqual([{ name: "travel", color: expect.any(String) }]);
    expect(b.subtask_position).toBeGreaterThan(a.subtask_position as number);

    const pulled = await feedAfter(phone, cursor);
    expect(pulled.map((todo) => todo.id)).toEqual(expect.arrayContaining([a.id, b.id]));
  });

  it("announces the new subtask on the caller's socket", async () => {
    const ann = newUser();
    const parent = await createTask(ann);
    const socket = new WebSocket(`ws://127.0.0.1:${server.port}${API}/ws/notifications`, {
      headers: ann.headers,
    });
    const messages: unknown[] = [];
    socket.on("message", (data: Buffer) => messages.push(JSON.parse(data.toString())));
    await new Promise((resolve) => socket.once("open", resolve));
    const deadline = Date.now() + 3000;
    while (server.app.notifications.count(ann.id) === 0 && Date.now() < deadline) {
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
    await addSubtask(ann, parent.id, { title: "Call the hotel", hashtags: [] });
    while (messages.length === 0 && Date.now() < deadline + 3000) {
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
    socket.close();
    expect(messages).toContainEqual({ type: "todo_updated" });
  });

  it("refuses another user's parent, a vanished parent, a subtask as parent and a log item", async () => {
    const ann = newUser();
    const bob = newUser();
    const bobsTask = await createTask(bob);
    const gone = await createTask(ann);
    await push(ann, "delete", {}, gone);
    const parent = await createTask(ann);
    const subtask = (await addSubtask(ann, parent.id, { title: "Inner", hashtags: [] })).body
      .todo as Todo;
    const logItem = (
      await call(ann.headers, "POST", "/sync/push", {
        operations: [
          {
            operation_id: randomUUID(),
            entity_type: "log_item",
            operation: "create",
            entity_client_id: randomUUID(),
            patch: { title: "Ran" },
          },
        ],
      })
    ).body.results as { server_id: number }[];
    const before = await cursorOf(bob.headers);

    const cases = [
      { parentId: bobsTask.id, status: 404 },
      { parentId: gone.id, status: 404 },
      { parentId: 999_999, status: 404 },
      { parentId: logItem[0]?.server_id as number, status: 404 },
      { parentId: subtask.id, status: 422 },
    ];
    for (const { parentId, status } of cases) {
      const answer = await addSubtask(ann, parentId, { title: "Sneak in", hashtags: [] });
      expect(answer.status, `parent ${parentId}: ${JSON.stringify(answer.body)}`).toBe(status);
      errorDetail(answer.body);
    }
    // Bob's records did not change.
    expect(await feedAfter(bob.headers, before)).toEqual([]);
  });

  it("refuses empty and over-long titles with a clear 422 and writes nothing", async () => {
    const ann = newUser();
    const parent = await createTask(ann);
    const cursor = await cursorOf(ann.headers);
    for (const title of ["", "   ", "x".repeat(5000)]) {
      const answer = await addSubtask(ann, parent.id, { title, hashtags: [] });
      expect(answer.status, JSON.stringify(answer.body)).toBe(422);
      expect(errorDetail(answer.body).message).toMatch(/title/);
    }
    expect(await feedAfter(ann.headers, cursor)).toEqual([]);
  });

  it("keeps a private parent's subtask private and takes its longer encrypted title", async () => {
    const ann = newUser();
    const parent = await createTask(ann, { privacy: "private", title: "gAAAAAparent" });
    const token = `gAAAAA${"x".repeat(3000)}`;
    const answer = await addSubtask(ann, parent.id, { title: token, hashtags: [] });
    expect(answer.status, JSON.stringify(answer.body)).toBe(200);
    expect(answer.body.todo).toMatchObject({ privacy: "private", title: token });
  });
});

describe("reorder subtasks", () => {
  async function family(user: User) {
    const parent = await createTask(user);
    const ids: number[] = [];
    for (const title of ["One", "Two", "Three"]) {
      ids.push(((await addSubtask(user, parent.id, { title, hashtags: [] })).body.todo as Todo).id);
    }
    return { parent, ids };
  }

  const reorder = (user: User, parentId: number, ids: number[]) =>
    call(user.headers, "PATCH", `/todos/${parentId}/subtasks/reorder`, { subtask_ids: ids });

  it("rewrites the positions in the given order, pulled by the other device", async () => {
    const ann = newUser();
    const phone = desktopHeaders(createSession(server.app.db, ann.id));
    const { parent, ids } = await family(ann);
    const cursor = await cursorOf(phone);
    const order = [ids[2], ids[0], ids[1]] as number[];
    const answer = await reorder(ann, parent.id, order);
    expect(answer.status, JSON.stringify(answer.body)).toBe(200);

    const pulled = await feedAfter(phone, cursor);
    const position = (id: number) =>
      pulled.filter((todo) => todo.id === id).at(-1)?.subtask_position as number;
    expect(position(order[0] as number)).toBeLessThan(position(order[1] as number));
    expect(position(order[1] as number)).toBeLessThan(position(order[2] as number));
    const { body } = await call(ann.headers, "GET", "/sync/bootstrap");
    const stored = (body.todos as Todo[]).filter((todo) => todo.parent_todo_id === parent.id);
    stored.sort((a, b) => (a.subtask_position as number) - (b.subtask_position as number));
    expect(stored.map((todo) => todo.id)).toEqual(order);
  });

  it("refuses missing, extra, repeated and foreign ids, and other users' parents", async () => {
    const ann = newUser();
    const bob = newUser();
    const { parent, ids } = await family(ann);
    const other = await family(ann);
    const bobs = await family(bob);
    const [one, two, three] = ids as [number, number, number];
    const cursor = await cursorOf(ann.headers);
    const bobCursor = await cursorOf(bob.headers);

    const cases: { parentId: number; order: number[]; status: number }[] = [
      { parentId: parent.id, order: [one, two], status: 422 },
      { parentId: parent.id, order: [one, two, three, other.ids[0] as number], status: 422 },
      { parentId: parent.id, order: [one, two, other.ids[0] as number], status: 422 },
      { parentId: parent.id, order: [one, two, bobs.ids[0] as number], status: 422 },
      { parentId: parent.id, order: [one, one, two, three], status: 422 },
      { parentId: bobs.parent.id, order: [...bobs.ids].reverse(), status: 404 },
    ];
    for (const { parentId, order, status } of cases) {
      const answer = await reorder(ann, parentId, order);
      expect(answer.status, `${order.join(",")}: ${JSON.stringify(answer.body)}`).toBe(status);
      errorDetail(answer.body);
    }
    expect(await feedAfter(ann.headers, cursor)).toEqual([]);
    expect(await feedAfter(bob.headers, bobCursor)).toEqual([]);
  });
});
