// The automatic assessment through the service: it follows a task's creation and title change
// as a later revision the devices pull, never reads a private task's text, marks a failure, and
// the details' assessment setting is read from the preferences.

import { randomUUID } from "node:crypto";
import { describe, expect, it } from "vitest";
import type { WebSocket } from "ws";
import { NotificationHub } from "../src/notifications.js";
import { AssessmentQueue } from "../src/task-assessment.js";
import { API, insertFollow, insertSignedInUser, serverFixture } from "./helpers.js";

const server = serverFixture();

type Headers = Record<string, string>;
type Todo = Record<string, unknown> & { id: number; client_id: string; sync_revision: number };
interface User {
  id: number;
  headers: Headers;
}

let serial = 0;
const newUser = (): User =>
  insertSignedInUser(server.app.db, `assess-${++serial}@example.test`, `Person ${serial}`);

async function call(
  headers: Headers,
  method: "GET" | "PATCH" | "POST",
  url: string,
  payload?: object,
) {
  const response = await server.app.inject({ method, url: API + url, headers, payload });
  return { status: response.statusCode, body: response.json() as Record<string, unknown> };
}

async function push(user: User, operation: "create" | "update", patch: object, todo?: Todo) {
  const { status, body } = await call(user.headers, "POST", "/sync/push", {
    operations: [
      {
        operation_id: randomUUID(),
        entity_type: "todo",
        operation,
        entity_client_id: todo?.client_id ?? randomUUID(),
        server_id: todo?.id ?? null,
        base_revision: todo?.sync_revision ?? null,
        patch,
      },
    ],
  });
  expect(status, JSON.stringify(body)).toBe(200);
  return (body.results as { entity: Todo }[])[0]?.entity as Todo;
}

async function stored(user: User, id: number): Promise<Todo> {
  const { body } = await call(user.headers, "GET", "/sync/bootstrap");
  return (body.todos as Todo[]).find((todo) => todo.id === id) as Todo;
}

describe("automatic assessment", () => {
  it("follows creation and title changes as a revision of its own that devices pull", async () => {
    const ann = newUser();
    const created = await push(ann, "create", { title: "Call the dentist" });
    // The push answers before the assessment: the person's change does not wait for it.
    expect(created.processing_version ?? 0).toBe(0);
    await server.app.assessments.settled();
    const assessed = await stored(ann, created.id);
    expect(assessed).toMatchObject({
      processing_version: server.app.assessments.version,
      effort_category: "phone_call",
      life_domain: "health",
    });
    expect(assessed.sync_revision).toBeGreaterThan(created.sync_revision);

    const { body: before } = await call(ann.headers, "GET", "/sync/changes?after=0&limit=1000");
    const renamed = await push(ann, "update", { title: "Go for a run" }, assessed);
    expect(renamed.title).toBe("Go for a run");
    await server.app.assessments.settled();
    const { body: feed } = await call(
      ann.headers,
      "GET",
      `/sync/changes?after=${before.cursor as number}`,
    );
    const pulled = (feed.events as { entity: Todo }[]).map((event) => event.entity).at(-1);
    expect(pulled).toMatchObject({ id: created.id, effort_category: "exercise" });
  });

  it("assesses what a person a task is shared with adds or renames, for its owner", async () => {
    const ann = newUser();
    const ben = newUser();
    // Ben follows Ann and lets her share tasks with him.
    insertFollow(server.app.db, ann, ben, { allowSharing: true });
    const task = await push(ann, "create", { title: "Plan the party", mentions: [ben.id] });
    await server.app.assessments.settled();

    const added = await call(ben.headers, "POST", `/todos/shared/${task.id}/subtasks`, {
      title: "Call the caterer",
    });
    expect(added.status, JSON.stringify(added.body)).toBe(200);
    const subtaskId = (added.body.todo as Todo).id;
    const renamed = await call(ben.headers, "PATCH", `/todos/shared/${task.id}`, {
      title: "Go for a run",
    });
    expect(renamed.status, JSON.stringify(renamed.body)).toBe(200);
    await server.app.assessments.settled();

    expect(await stored(ann, subtaskId)).toMatchObject({ effort_category: "phone_call" });
    expect(await stored(ann, task.id)).toMatchObject({ effort_category: "exercise" });
  });

  it("does not reassess for a change that leaves title, hashtags and privacy alone", async () => {
    const ann = newUser();
    const created = await push(ann, "create", { title: "Pay rent" });
    await server.app.assessments.settled();
    const assessed = await stored(ann, created.id);
    await push(ann, "update", { is_completed: true }, assessed);
    await server.app.assessments.settled();
    expect((await stored(ann, created.id)).sync_revision).toBe(assessed.sync_revision + 1);
  });

  it("never classifies a private task's text, also after it turned private", async () => {
    const ann = newUser();
    const secret = await push(ann, "create", { title: "gAAAAAcall", privacy: "private" });
    const open = await push(ann, "create", { title: "Call Eva" });
    await server.app.assessments.settled();
    const blank = {
      processing_version: server.app.assessments.version,
      effort_category: null,
      effort_subcategory: null,
      life_domain: null,
      life_subdomain: null,
    };
    expect(await stored(ann, secret.id)).toMatchObject(blank);

    // Privacy alone: the earlier assessment of the plain title is withdrawn too.
    await push(ann, "update", { privacy: "private" }, await stored(ann, open.id));
    await server.app.assessments.settled();
    expect(await stored(ann, open.id)).toMatchObject(blank);
  });

  it("assesses a subtask made directly on the service", async () => {
    const ann = newUser();
    const parent = await push(ann, "create", { title: "Trip" });
    const { body } = await call(ann.headers, "POST", `/todos/${parent.id}/subtasks`, {
      title: "Buy tickets",
      hashtags: [],
    });
    expect((body.todo as Todo).processing_version).toBe(0);
    await server.app.assessments.settled();
    expect(await stored(ann, (body.todo as Todo).id)).toMatchObject({
      effort_category: "errand",
      effort_subcategory: "shopping",
    });
  });

  it("at start catches up on tasks never assessed, or by an older classifier", async () => {
    const ann = newUser();
    const fresh = await push(ann, "create", { title: "Call Eva" });
    const old = await push(ann, "create", { title: "Buy milk" });
    await server.app.assessments.settled();
    // As written before the assessment existed, and by an older version of the rules.
    server.app.db
      .prepare(
        "UPDATE sync_records SET data = json_remove(data, '$.processing_version') WHERE id = ?",
      )
      .run(fresh.id);
    server.app.db
      .prepare(
        "UPDATE sync_records SET data = json_set(data, '$.processing_version', 0.5) WHERE id = ?",
      )
      .run(old.id);
    const revisions = [
      (await stored(ann, fresh.id)).sync_revision,
      (await stored(ann, old.id)).sync_revision,
    ];
    // The owner's window hears of the assessment.
    const sent: string[] = [];
    const hub = new NotificationHub();
    const window = { OPEN: 1, readyState: 1, send: (m: string) => sent.push(m), once: () => {} };
    hub.add(window as unknown as WebSocket, ann.id, "session");
    const restarted = new AssessmentQueue(server.app.db, hub);
    restarted.scheduleStale();
    await restarted.settled();
    expect(sent).toEqual([JSON.stringify({ type: "todo_updated" })]);
    const version = server.app.assessments.version;
    expect(await stored(ann, fresh.id)).toMatchObject({ processing_version: version });
    expect(await stored(ann, old.id)).toMatchObject({ processing_version: version });
    expect((await stored(ann, fresh.id)).sync_revision).toBe((revisions[0] as number) + 1);
    expect((await stored(ann, old.id)).sync_revision).toBe((revisions[1] as number) + 1);
  });

  it("marks a failed assessment with -1 and leaves the task otherwise as it was", async () => {
    const ann = newUser();
    const created = await push(ann, "create", { title: "Anything" });
    await server.app.assessments.settled();
    const failing = new AssessmentQueue(server.app.db, server.app.notifications, () => {
      throw new Error("classifier broke");
    });
    failing.schedule(ann.id, [created.id]);
    await failing.settled();
    expect(await stored(ann, created.id)).toMatchObject({
      title: "Anything",
      processing_version: -1,
    });
  });
});

describe("assessment setting", () => {
  it("is off until the preference is switched on, and refuses a non-boolean", async () => {
    const ann = newUser();
    const read = async () =>
      (await call(ann.headers, "GET", "/todos/settings/show-assessments")).body;
    expect(await read()).toEqual({ enabled: false });
    const on = await call(ann.headers, "PATCH", "/users/me/preferences", {
      show_assessments: true,
    });
    expect(on.status, JSON.stringify(on.body)).toBe(200);
    expect(await read()).toEqual({ enabled: true });
    const bad = await call(ann.headers, "PATCH", "/users/me/preferences", {
      show_assessments: "yes",
    });
    expect(bad.status).toBe(422);
    expect(await read()).toEqual({ enabled: true });
  });
});
