// A log item read and changed directly (the client's fallback when the item is not in its local
// store): only the caller's own live item, the push's own checks on the fields, and a change
// that the caller's other devices pull.

import { randomUUID } from "node:crypto";
import { describe, expect, it } from "vitest";
import { createSession } from "../src/sessions.js";
import { API, desktopHeaders, errorDetail, insertSignedInUser, serverFixture } from "./helpers.js";

const server = serverFixture();

type Headers = Record<string, string>;
type Item = Record<string, unknown> & { id: number; client_id: string };
interface User {
  id: number;
  headers: Headers;
}

let serial = 0;
const newUser = (): User =>
  insertSignedInUser(server.app.db, `log-items-${++serial}@example.test`, `Person ${serial}`);

async function call(
  headers: Headers,
  method: "GET" | "PATCH" | "POST",
  url: string,
  payload?: object,
) {
  const response = await server.app.inject({ method, url: API + url, headers, payload });
  return { status: response.statusCode, body: response.json() as Record<string, unknown> };
}

async function push(user: User, entityType: string, operation: string, patch: object, item?: Item) {
  const { status, body } = await call(user.headers, "POST", "/sync/push", {
    operations: [
      {
        operation_id: randomUUID(),
        entity_type: entityType,
        operation,
        entity_client_id: item?.client_id ?? randomUUID(),
        server_id: item?.id ?? null,
        patch,
      },
    ],
  });
  expect(status, JSON.stringify(body)).toBe(200);
  return (body.results as { entity: Item }[])[0]?.entity as Item;
}

const logItem = (user: User, patch: object = {}) =>
  push(user, "log_item", "create", { title: "Ran 5 km", logged_date: "2026-12-14", ...patch });

async function cursorOf(headers: Headers): Promise<number> {
  return (await call(headers, "GET", "/sync/changes?after=0&limit=1000")).body.cursor as number;
}

describe("log item detail and update", () => {
  it("reads and changes the caller's own item; the other device pulls the change", async () => {
    const ann = newUser();
    const phone = desktopHeaders(createSession(server.app.db, ann.id));
    const item = await logItem(ann);
    expect((await call(ann.headers, "GET", `/log-items/${item.id}`)).body.log_item).toMatchObject({
      id: item.id,
      title: "Ran 5 km",
    });
    const cursor = await cursorOf(phone);

    const answer = await call(ann.headers, "PATCH", `/log-items/${item.id}`, {
      title: "Ran 6 km #sport",
      hashtags: ["sport"],
      logged_time: "07:30:00",
      duration_minutes: 35,
      client_timezone_name: "Europe/Prague",
      client_timezone_offset: 1,
    });
    expect(answer.status, JSON.stringify(answer.body)).toBe(200);
    expect(answer.body.log_item).toMatchObject({
      id: item.id,
      title: "Ran 6 km #sport",
      hashtags: [{ name: "sport", color: expect.any(String) }],
      logged_time: "07:30:00",
      duration_minutes: 35,
    });
    const { body } = await call(phone, "GET", `/sync/changes?after=${cursor}`);
    const pulled = (body.events as { entity: Item }[]).map((event) => event.entity);
    expect(pulled.at(-1)).toMatchObject({ id: item.id, title: "Ran 6 km #sport" });
  });

  it("answers 404 for another user's item, a deleted item, a task id and an unknown id", async () => {
    const ann = newUser();
    const bob = newUser();
    const bobsItem = await logItem(bob);
    const deleted = await logItem(ann);
    await push(ann, "log_item", "delete", {}, deleted);
    const task = await push(ann, "todo", "create", { title: "A task" });
    const bobCursor = await cursorOf(bob.headers);

    for (const id of [bobsItem.id, deleted.id, task.id, 987_654]) {
      const read = await call(ann.headers, "GET", `/log-items/${id}`);
      expect(read.status, `GET ${id}`).toBe(404);
      const write = await call(ann.headers, "PATCH", `/log-items/${id}`, { title: "Forged" });
      expect(write.status, `PATCH ${id}`).toBe(404);
      expect(errorDetail(write.body).message).toMatch(/not found/i);
    }
    const { body } = await call(bob.headers, "GET", `/sync/changes?after=${bobCursor}`);
    expect(body.events).toEqual([]);
    expect(
      (await call(bob.headers, "GET", `/log-items/${bobsItem.id}`)).body.log_item,
    ).toMatchObject({ title: "Ran 5 km" });
  });

  it("refuses what the push refuses, names the field and changes nothing", async () => {
    const ann = newUser();
    const item = await logItem(ann);
    const cases: [object, string][] = [
      [{ title: 42 }, "title"],
      [{ hashtags: "sport" }, "hashtags"],
      [{ user_id: 999 }, "user_id"],
      [{ id: 1 }, "id"],
      [{ is_completed: true }, "is_completed"],
    ];
    for (const [patch, field] of cases) {
      const answer = await call(ann.headers, "PATCH", `/log-items/${item.id}`, patch);
      expect(answer.status, JSON.stringify(patch)).toBe(422);
      expect(errorDetail(answer.body).message).toContain(`"${field}"`);
    }
    const after = (await call(ann.headers, "GET", `/log-items/${item.id}`)).body.log_item as Item;
    expect(after).toMatchObject({ title: "Ran 5 km", user_id: ann.id, sync_revision: 1 });
  });
});
