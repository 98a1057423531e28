// The stand-in judges pushes the way devices rely on: conflicts per field on revision and base
// value, replays of an operation id answered without applying again, deleted records closed to
// changes, settings changes in the feed, tombstones in the bootstrap, the account checked.

import { randomUUID } from "node:crypto";
import { describe, expect, it } from "vitest";
import { createSession } from "../src/sessions.js";
import { insertUser } from "../src/users.js";
import { API, desktopHeaders, errorDetail, serverFixture } from "./helpers.js";

type Headers = Record<string, string>;
type Body = Record<string, any>; // eslint-disable-line @typescript-eslint/no-explicit-any

let serial = 0;
function newUser(): { id: number; headers: Headers } {
  const user = insertUser(server.app.db, {
    email: `faithful-${++serial}@example.test`,
    passwordHash: "x",
    displayName: "Ann",
  });
  return { id: user.id, headers: desktopHeaders(createSession(server.app.db, user.id)) };
}

async function call(
  method: "GET" | "POST" | "PATCH",
  headers: Headers,
  url: string,
  payload?: object,
) {
  const response = await server.app.inject({ method, url: `${API}${url}`, headers, payload });
  return { status: response.statusCode, body: response.json() as Body };
}

const op = (fields: Body) => ({
  operation_id: randomUUID(),
  server_id: null,
  base_revision: null,
  base_snapshot: null,
  ...fields,
});

async function push(headers: Headers, operations: object[]) {
  const { status, body } = await call("POST", headers, "/sync/push", { operations });
  expect(status, JSON.stringify(body)).toBe(200);
  return body.results as Body[];
}

/** A task created and confirmed, as a device holds it after its first sync. */
async function createdTask(headers: Headers, patch: Body = { title: "Base" }) {
  const clientId = randomUUID();
  const [created] = await push(headers, [
    op({ entity_type: "todo", operation: "create", entity_client_id: clientId, patch }),
  ]);
  return { clientId, entity: created?.entity as Body };
}

const update = (clientId: string, base: Body, patch: Body, fields: Body = {}) =>
  op({
    entity_type: "todo",
    operation: "update",
    entity_client_id: clientId,
    server_id: base.id,
    base_revision: base.sync_revision,
    base_snapshot: base,
    patch,
    ...fields,
  });

const server = serverFixture({
  auth: { powDifficulty: 0, emailVerification: false },
});

describe("conflicts", () => {
  it("a change based on a snapshot that holds the current value is no conflict, another is", async () => {
    const ann = newUser();
    const { clientId, entity } = await createdTask(ann.headers, { title: "A", hashtags: ["x"] });
    // The device's first edit, then a second based on the state after it (same old revision).
    await push(ann.headers, [update(clientId, entity, { title: "B", hashtags: ["y"] })]);
    const chained = { ...entity, title: "B", hashtags: ["y"] };
    const [second] = await push(ann.headers, [
      update(clientId, entity, { title: "C", hashtags: ["z"] }, { base_snapshot: chained }),
    ]);
    expect(second).toMatchObject({ status: "applied", entity: { title: "C" } });
    // A device that still holds the original title conflicts with "C".
    const [stale] = await push(ann.headers, [update(clientId, entity, { title: "D" })]);
    expect(stale).toMatchObject({
      status: "conflict",
      conflicts: [{ field: "title", base: "A", server: "C", local: "D" }],
    });
  });
});

describe("replays", () => {
  it("an operation sent again is answered with its first outcome and the record as it is now", async () => {
    const ann = newUser();
    const { clientId, entity } = await createdTask(ann.headers);
    const first = update(clientId, entity, { title: "First" });
    await push(ann.headers, [first]);
    const [, later] = await push(ann.headers, [
      op({ ...update(clientId, { ...entity, title: "First" }, { title: "Later" }) }),
      { ...first },
    ]).then((results) => [results[0], results[1]]);
    expect(later).toMatchObject({ status: "applied", entity: { title: "Later" } });
    const { body } = await call("GET", ann.headers, "/sync/bootstrap");
    expect(body.todos.map((todo: Body) => todo.title)).toEqual(["Later"]);
  });
});

describe("deleted records", () => {
  it("an update of a deleted record is answered 'deleted' with the tombstone and applies nothing", async () => {
    const ann = newUser();
    const { clientId, entity } = await createdTask(ann.headers);
    await push(ann.headers, [
      op({ entity_type: "todo", operation: "delete", entity_client_id: clientId, patch: {} }),
    ]);
    const [result] = await push(ann.headers, [update(clientId, entity, { title: "Too late" })]);
    expect(result).toMatchObject({ status: "deleted", entity: { title: "Base" } });
    expect(result?.entity.deleted_at).toEqual(expect.any(String));
    const { body } = await call("GET", ann.headers, "/sync/bootstrap");
    expect(body.todos).toEqual([
      expect.objectContaining({
        client_id: clientId,
        title: "Base",
        deleted_at: expect.any(String),
      }),
    ]);
  });
});

describe("settings changed outside the push", () => {
  it("bump the profile's revision, enter the feed and make a stale device's change a conflict", async () => {
    const ann = newUser();
    const before = (await call("GET", ann.headers, "/sync/bootstrap")).body;
    const { status } = await call("PATCH", ann.headers, "/users/me/preferences", {
      week_start_day: "sunday",
    });
    expect(status).toBe(200);
    const feed = (await call("GET", ann.headers, `/sync/changes?after=${before.cursor}`)).body;
    expect(feed.events).toEqual([expect.objectContaining({ entity_type: "user_profile" })]);
    expect(feed.events[0].entity.sync_revision).toBe(before.user.sync_revision + 1);
    const [result] = await push(ann.headers, [
      op({
        entity_type: "user_profile",
        operation: "update",
        entity_client_id: before.user.client_id,
        base_revision: before.user.sync_revision,
        base_snapshot: before.user,
        patch: { "preferences.week_start_day": "monday" },
      }),
    ]);
    expect(result).toMatchObject({
      status: "conflict",
      conflicts: [{ field: "preferences.week_start_day", server: "sunday", local: "monday" }],
    });
  });
});

describe("what the service sends", () => {
  it("no internal column reaches the device", async () => {
    const ann = newUser();
    const { clientId, entity } = await createdTask(ann.headers);
    const [pushed] = await push(ann.headers, [update(clientId, entity, { title: "X" })]);
    const boot = (await call("GET", ann.headers, "/sync/bootstrap")).body;
    const feed = (await call("GET", ann.headers, "/sync/changes?after=0")).body;
    const text = JSON.stringify([pushed, boot, feed]);
    for (const internal of [
      "field_revisions",
      "password_hash",
      'entity_type":"todo","id',
      "encryption_key_check",
    ]) {
      expect(text).not.toContain(internal);
    }
  });

  it("a push for another account than the signed-in one is refused and applies nothing", async () => {
    const ann = newUser();
    const eve = newUser();
    const { status, body } = await call("POST", eve.headers, "/sync/push", {
      user_id: ann.id,
      operations: [
        op({
          entity_type: "todo",
          operation: "create",
          entity_client_id: randomUUID(),
          patch: { title: "Ann's" },
        }),
      ],
    });
    expect(status).toBe(409);
    expect(errorDetail(body).code).toBe("sync.error.wrongAccount");
    expect((await call("GET", eve.headers, "/sync/bootstrap")).body.todos).toEqual([]);
  });
});
