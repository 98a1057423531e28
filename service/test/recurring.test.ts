// Recurring tasks and the reorder on the stand-in, over a real loopback socket and SQLite:
// completing and dismissing an occurrence, un-completing it, the refusals, and the change feed
// that carries each change to the user's other devices.

import type { FastifyInstance } from "fastify";
import { randomUUID } from "node:crypto";
import type { AddressInfo } from "node:net";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { buildServer } from "../src/server.js";
import { createSession } from "../src/sessions.js";
import {
  API,
  desktopHeaders,
  errorDetail,
  insertFollow,
  insertSignedInUser,
  makeWorkspace,
} from "./helpers.js";

const workspace = makeWorkspace();
let app: FastifyInstance;
let base: string;

type Headers = Record<string, string>;
type Todo = Record<string, unknown> & { id: number; client_id: string; sync_revision: number };
interface User {
  id: number;
  headers: Headers;
}

beforeAll(async () => {
  app = await buildServer({
    webDist: workspace.webDist,
    dataDir: workspace.dataDir,
    auth: { powDifficulty: 0, emailVerification: false },
    // Exact revisions: the assessment's own later revision is tested in assessment.test.ts.
    assessTasks: false,
  });
  await app.listen({ host: "127.0.0.1", port: 0 });
  base = `http://127.0.0.1:${(app.server.address() as AddressInfo).port}${API}`;
});

afterAll(async () => {
  await app.close();
  workspace.cleanup();
});

let serial = 0;
function newUser(): User {
  return insertSignedInUser(app.db, `recurring-${++serial}@example.test`, `Person ${serial}`);
}

/** A second device of the same user: its own session. */
function secondDevice(user: User): Headers {
  return desktopHeaders(createSession(app.db, user.id));
}

async function call(headers: Headers, method: string, path: string, body?: object) {
  const response = await fetch(`${base}${path}`, {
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

async function create(user: User, patch: Record<string, unknown>): Promise<Todo> {
  const { status, body } = await call(user.headers, "POST", "/sync/push", {
    operations: [
      {
        operation_id: randomUUID(),
        entity_type: "todo",
        operation: "create",
        entity_client_id: randomUUID(),
        patch: { title: "Task", ...patch },
      },
    ],
  });
  expect(status, JSON.stringify(body)).toBe(200);
  return (body.results as { entity: Todo }[])[0]?.entity as Todo;
}

async function todos(headers: Headers): Promise<Todo[]> {
  const { body } = await call(headers, "GET", "/sync/bootstrap");
  return body.todos as Todo[];
}

const liveInstances = (all: Todo[], templateId: number) =>
  all.filter((t) => t.parent_recurring_id === templateId && !t.deleted_at);

const daily = { type: "daily", interval: 1, start_date: "2026-12-01", end_type: "never" };

describe("complete recurring", () => {
  it("two devices completing the same occurrence make one instance and count it once", async () => {
    const ann = newUser();
    const phone = secondDevice(ann);
    const template = await create(ann, { title: "Stretch", recurrence: daily });
    const { body: feed } = await call(phone, "GET", "/sync/changes?after=0");
    const cursor = feed.cursor as number;

    const answers = await Promise.all(
      [ann.headers, phone, ann.headers, phone].map((headers) =>
        call(headers, "POST", `/todos/${template.id}/complete-recurring`, {
          local_date: "2026-12-14",
        }),
      ),
    );
    for (const answer of answers) expect(answer.status, JSON.stringify(answer.body)).toBe(200);
    const instanceIds = new Set(answers.map((a) => (a.body.completed_instance as Todo).id));
    expect(instanceIds.size).toBe(1);

    const all = await todos(phone);
    expect(liveInstances(all, template.id)).toHaveLength(1);
    const stored = all.find((t) => t.id === template.id);
    expect(stored?.recurrence).toMatchObject({
      last_occurrence_date: "2026-12-14",
      occurrences_completed: 1,
    });
    expect(stored?.next_occurrence_date).toBe("2026-12-15");

    // The other device pulls the template and the instance through the change feed.
    const { body: changes } = await call(phone, "GET", `/sync/changes?after=${cursor}`);
    const changed = (changes.events as { entity: Todo }[]).map((e) => e.entity);
    expect(changed.find((t) => t.id === template.id)?.recurrence).toMatchObject({
      last_occurrence_date: "2026-12-14",
    });
    expect(changed.some((t) => t.id === [...instanceIds][0])).toBe(true);
  });

  it("creates the completed instance and advances the template", async () => {
    const ann = newUser();
    const template = await create(ann, {
      title: "Water the plants #home",
      hashtags: ["home"],
      recurrence: { ...daily, type: "weekly", weekly_days: [1, 4] },
    });
    const { status, body } = await call(
      ann.headers,
      "POST",
      `/todos/${template.id}/complete-recurring`,
      {
        local_date: "2026-12-14",
      },
    );
    expect(status).toBe(200);
    expect(body.completed_instance).toMatchObject({
      title: "Water the plants #home",
      is_recurring_instance: true,
      parent_recurring_id: template.id,
      occurrence_date: "2026-12-14",
      is_completed: true,
      recurrence: null,
      position: null,
      deleted_at: null,
    });
    expect((body.completed_instance as Todo).completed_at).toEqual(expect.any(String));
    expect(body.todo).toMatchObject({
      id: template.id,
      is_completed: false,
      next_occurrence_date: "2026-12-17",
      recurrence: { last_occurrence_date: "2026-12-14", occurrences_completed: 1 },
    });
    expect((body.todo as Todo).sync_revision).toBeGreaterThan(template.sync_revision);
  });

  it("reopens the template's finished subtasks for the next occurrence", async () => {
    const ann = newUser();
    const template = await create(ann, { recurrence: daily });
    const done = await create(ann, { parent_todo_id: template.id, is_completed: true });
    const dropped = await create(ann, {
      parent_todo_id: template.id,
      is_completed: true,
      is_dropped: true,
    });
    await call(ann.headers, "POST", `/todos/${template.id}/complete-recurring`, {
      local_date: "2026-12-14",
    });
    const all = await todos(ann.headers);
    expect(all.find((t) => t.id === done.id)).toMatchObject({
      is_completed: false,
      completed_at: null,
    });
    expect(all.find((t) => t.id === dropped.id)).toMatchObject({ is_completed: true });
  });

  it("refuses a template with no occurrence left, and counts to the end", async () => {
    const ann = newUser();
    const template = await create(ann, {
      recurrence: { ...daily, end_type: "after_occurrences", end_after_occurrences: 2 },
    });
    const path = `/todos/${template.id}/complete-recurring`;
    expect((await call(ann.headers, "POST", path, { local_date: "2026-12-01" })).status).toBe(200);
    const second = await call(ann.headers, "POST", path, { local_date: "2026-12-02" });
    expect(second.body.todo).toMatchObject({
      next_occurrence_date: null,
      recurrence: { occurrences_completed: 2 },
    });
    const third = await call(ann.headers, "POST", path, { local_date: "2026-12-03" });
    expect(third.status).toBe(409);
    expect(errorDetail(third.body).code).toBe("todo.error.noOccurrenceLeft");
    expect(liveInstances(await todos(ann.headers), template.id)).toHaveLength(2);

    const ended = await create(ann, {
      recurrence: { ...daily, end_type: "by_date", end_by_date: "2026-12-05" },
    });
    await call(ann.headers, "POST", `/todos/${ended.id}/complete-recurring`, {
      local_date: "2026-12-05",
    });
    const late = await call(ann.headers, "POST", `/todos/${ended.id}/dismiss-recurring`, {
      local_date: "2026-12-07",
    });
    expect(late.status).toBe(409);
  });

  it.each([
    ["a non-recurring task", {}, { local_date: "2026-12-14" }, 409, "todo.error.notRecurring"],
    [
      "a rule with interval 0",
      { recurrence: { ...daily, interval: 0 } },
      { local_date: "2026-12-14" },
      409,
      "todo.error.notRecurring",
    ],
    [
      "a timestamp for the day",
      { recurrence: daily },
      { local_date: "2026-12-14T10:00:00Z" },
      422,
      "request.error.invalidField",
    ],
    [
      "a day that does not exist",
      { recurrence: daily },
      { local_date: "2026-02-30" },
      422,
      "request.error.invalidField",
    ],
    ["no day", { recurrence: daily }, {}, 422, "request.error.invalidField"],
  ])("refuses %s", async (_name, patch, body, status, code) => {
    const ann = newUser();
    const template = await create(ann, patch);
    for (const action of ["complete-recurring", "dismiss-recurring"]) {
      const answer = await call(ann.headers, "POST", `/todos/${template.id}/${action}`, body);
      expect(answer.status, JSON.stringify(answer.body)).toBe(status);
      expect(errorDetail(answer.body).code).toBe(code);
    }
    const [stored] = await todos(ann.headers);
    expect(stored?.sync_revision).toBe(template.sync_revision);
  });

  it("answers 404 for another user's template and leaves it alone", async () => {
    const ann = newUser();
    const bob = newUser();
    const template = await create(ann, { recurrence: daily, mentions: [] });
    for (const action of ["complete-recurring", "dismiss-recurring"]) {
      const answer = await call(bob.headers, "POST", `/todos/${template.id}/${action}`, {
        local_date: "2026-12-14",
      });
      expect(answer.status).toBe(404);
    }
    expect(
      (
        await call(bob.headers, "POST", "/todos/999999/complete-recurring", {
          local_date: "2026-12-14",
        })
      ).status,
    ).toBe(404);
    const [stored] = await todos(ann.headers);
    expect(stored?.sync_revision).toBe(template.sync_revision);
    expect(await todos(bob.headers)).toEqual([]);
  });
});

describe("a rule pushed by a device", () => {
  it("gets the template's next occurrence from the service", async () => {
    const ann = newUser();
    const template = await create(ann, {
      recurrence: { ...daily, type: "weekly", weekly_days: [3], start_date: "2026-12-01" },
    });
    expect(template.next_occurrence_date).toBe("2026-12-02");
    const { body } = await call(ann.headers, "POST", "/sync/push", {
      operations: [
        {
          operation_id: randomUUID(),
          entity_type: "todo",
          operation: "update",
          entity_client_id: template.client_id,
          server_id: template.id,
          base_revision: template.sync_revision,
          patch: { recurrence: null },
        },
      ],
    });
    expect((body.results as { entity: Todo }[])[0]?.entity.next_occurrence_date).toBeNull();
    expect(
      (await create(ann, { recurrence: { type: "daily", interval: 0 } })).next_occurrence_date,
    ).toBeNull();
  });
});

describe("dismiss recurring", () => {
  it("advances the template without an instance, once per day", async () => {
    const ann = newUser();
    const template = await create(ann, { recurrence: daily });
    const path = `/todos/${template.id}/dismiss-recurring`;
    const [first, second] = await Promise.all([
      call(ann.headers, "POST", path, { local_date: "2026-12-14" }),
      call(secondDevice(ann), "POST", path, { local_date: "2026-12-14" }),
    ]);
    expect(first.status).toBe(200);
    expect(second.status).toBe(200);
    expect(second.body.todo).toMatchObject({
      recurrence: { last_occurrence_date: "2026-12-14", occurrences_completed: 1 },
      next_occurrence_date: "2026-12-15",
    });
    expect(liveInstances(await todos(ann.headers), template.id)).toEqual([]);

    // Completed after all on the same day: the instance appears, the occurrence counts once.
    const completed = await call(ann.headers, "POST", `/todos/${template.id}/complete-recurring`, {
      local_date: "2026-12-14",
    });
    expect(completed.status).toBe(200);
    expect(completed.body.todo).toMatchObject({ recurrence: { occurrences_completed: 1 } });
    expect(liveInstances(await todos(ann.headers), template.id)).toHaveLength(1);
  });
});

describe("delete recurring instance", () => {
  it("tombstones the instance and moves the template back to its latest remaining one", async () => {
    const ann = newUser();
    const phone = secondDevice(ann);
    const template = await create(ann, { recurrence: daily });
    const complete = (day: string) =>
      call(ann.headers, "POST", `/todos/${template.id}/complete-recurring`, { local_date: day });
    const older = (await complete("2026-12-11")).body.completed_instance as Todo;
    const latest = (await complete("2026-12-14")).body.completed_instance as Todo;
    const cursor = (await call(phone, "GET", "/sync/changes?after=0")).body.cursor as number;

    const removed = await call(phone, "DELETE", `/todos/${latest.id}/recurring-instance`);
    expect(removed.status, JSON.stringify(removed.body)).toBe(200);
    expect(removed.body.todo).toMatchObject({
      recurrence: { last_occurrence_date: "2026-12-11", occurrences_completed: 1 },
      next_occurrence_date: "2026-12-12",
    });
    const { body: changes } = await call(ann.headers, "GET", `/sync/changes?after=${cursor}`);
    const changed = (changes.events as { entity: Todo }[]).map((e) => e.entity);
    expect(changed.find((t) => t.id === latest.id)?.deleted_at).toEqual(expect.any(String));
    expect(changed.find((t) => t.id === template.id)?.recurrence).toMatchObject({
      last_occurrence_date: "2026-12-11",
    });

    await call(ann.headers, "DELETE", `/todos/${older.id}/recurring-instance`);
    const stored = (await todos(ann.headers)).find((t) => t.id === template.id);
    expect(stored?.recurrence).not.toHaveProperty("last_occurrence_date");
    expect(stored?.recurrence).toMatchObject({ occurrences_completed: 0 });
    expect(stored?.next_occurrence_date).toBe("2026-12-01");

    // Deleted already: the client counts a 404 as done.
    expect(
      (await call(ann.headers, "DELETE", `/todos/${older.id}/recurring-instance`)).status,
    ).toBe(404);
  });

  it("answers 404 for another user's instance and refuses a task that is not one", async () => {
    const ann = newUser();
    const bob = newUser();
    const template = await create(ann, { recurrence: daily });
    const instance = (
      await call(ann.headers, "POST", `/todos/${template.id}/complete-recurring`, {
        local_date: "2026-12-14",
      })
    ).body.completed_instance as Todo;
    expect(
      (await call(bob.headers, "DELETE", `/todos/${instance.id}/recurring-instance`)).status,
    ).toBe(404);
    const plain = await call(ann.headers, "DELETE", `/todos/${template.id}/recurring-instance`);
    expect(plain.status).toBe(409);
    expect(errorDetail(plain.body).code).toBe("todo.error.notRecurringInstance");
    expect(liveInstances(await todos(ann.headers), template.id)).toHaveLength(1);
  });
});

describe("reorder", () => {
  it("numbers the caller's open tasks and the open tasks shared with them, and answers the list", async () => {
    const ann = newUser();
    const bob = newUser();
    insertFollow(app.db, bob, ann, { allowSharing: true });
    const a = await create(ann, { title: "A", position: 0 });
    const b = await create(ann, { title: "B", position: 1 });
    const done = await create(ann, { title: "Done", is_completed: true, position: null });
    const shared = await create(bob, { title: "Shared", mentions: [ann.id] });
    const foreign = await create(bob, { title: "Not shared", position: 7 });
    const phone = secondDevice(ann);
    const cursor = (await call(phone, "GET", "/sync/changes?after=0")).body.cursor as number;

    const { status, body } = await call(ann.headers, "PATCH", "/todos/reorder", {
      todo_ids: [b.id, shared.id, foreign.id, done.id, a.id],
    });
    expect(status, JSON.stringify(body)).toBe(200);
    const active = body.active as Todo[];
    expect(active.map((t) => t.title)).toEqual(["B", "A", "Done"]);
    expect(active.map((t) => t.position)).toEqual([0, 4, null]);
    expect((body.completed as Todo[]).map((t) => t.title)).toEqual(["Done"]);

    const bobs = await todos(bob.headers);
    expect(bobs.find((t) => t.id === shared.id)?.position).toBe(1);
    expect(bobs.find((t) => t.id === foreign.id)?.position).toBe(7);
    const { body: changes } = await call(phone, "GET", `/sync/changes?after=${cursor}`);
    expect((changes.events as { entity: Todo }[]).map((e) => e.entity.id).sort()).toEqual(
      [a.id, b.id].sort(),
    );
  });

  it.each([[{}], [{ todo_ids: "1,2" }], [{ todo_ids: [1, "x"] }]])("refuses %j", async (body) => {
    const ann = newUser();
    const answer = await call(ann.headers, "PATCH", "/todos/reorder", body);
    expect(answer.status).toBe(422);
  });
});
