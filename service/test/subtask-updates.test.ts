// A task made private (or normal again) on a device carries its subtasks' texts along in
// `subtask_updates`: the service writes them, with the task's privacy, onto the task's own
// subtasks in the same push, and refuses the whole push when an entry names anything else.

import { randomUUID } from "node:crypto";
import { describe, expect, it } from "vitest";
import { API, insertSignedInUser, serverFixture } from "./helpers.js";

const server = serverFixture({ assessTasks: false });
let serial = 0;
const user = (name: string) =>
  insertSignedInUser(server.app.db, `subtask-updates-${++serial}@example.test`, name);

type Headers = Record<string, string>;

async function push(headers: Headers, operations: object[]) {
  return server.app.inject({
    method: "POST",
    url: `${API}/sync/push`,
    headers,
    payload: { operations },
  });
}

const create = (patch: object) => ({
  operation_id: randomUUID(),
  entity_type: "todo",
  operation: "create",
  entity_client_id: randomUUID(),
  server_id: null,
  base_revision: null,
  base_snapshot: null,
  patch,
});

async function created(headers: Headers, patch: object) {
  const answer = await push(headers, [create(patch)]);
  expect(answer.statusCode).toBe(200);
  const result = answer.json().results[0];
  return { id: result.server_id as number, clientId: result.entity.client_id as string };
}

const update = (target: { id: number; clientId: string }, patch: object, baseRevision = 1) => ({
  operation_id: randomUUID(),
  entity_type: "todo",
  operation: "update",
  entity_client_id: target.clientId,
  server_id: target.id,
  base_revision: baseRevision,
  base_snapshot: null,
  patch,
});

async function titles(headers: Headers) {
  const answer = await server.app.inject({ method: "GET", url: `${API}/sync/bootstrap`, headers });
  const todos = answer.json().todos as {
    id: number;
    title: string;
    description: string | null;
    privacy: string;
  }[];
  return Object.fromEntries(
    todos.map((todo) => [todo.id, [todo.title, todo.description, todo.privacy]]),
  );
}

describe("a task's subtasks change with it", () => {
  it("writes the subtasks' new texts in the same push, and back again", async () => {
    const ann = user("Ann");
    const parent = await created(ann.headers, { title: "Birthday" });
    const cake = await created(ann.headers, { title: "Cake", parent_todo_id: parent.id });
    const cards = await created(ann.headers, { title: "Cards", parent_todo_id: parent.id });

    const toPrivate = await push(ann.headers, [
      update(parent, {
        privacy: "private",
        title: "token-parent",
        subtask_updates: [
          { id: cake.id, title: "token-cake", description: null },
          { id: cards.id, title: "token-cards", description: "token-note" },
        ],
      }),
    ]);
    expect(toPrivate.statusCode).toBe(200);
    expect(toPrivate.json().results[0].status).toBe("applied");
    expect(await titles(ann.headers)).toEqual({
      [parent.id]: ["token-parent", null, "private"],
      [cake.id]: ["token-cake", null, "private"],
      [cards.id]: ["token-cards", "token-note", "private"],
    });

    const back = await push(ann.headers, [
      update(
        parent,
        {
          privacy: "normal",
          title: "Birthday",
          subtask_updates: [
            { id: cake.id, title: "Cake", description: null },
            { id: cards.id, title: "Cards", description: null },
          ],
        },
        toPrivate.json().results[0].entity.sync_revision,
      ),
    ]);
    expect(back.json().results[0].status).toBe("applied");
    expect(await titles(ann.headers)).toEqual({
      [parent.id]: ["Birthday", null, "normal"],
      [cake.id]: ["Cake", null, "normal"],
      [cards.id]: ["Cards", null, "normal"],
    });
  });

  it("refuses the whole push when an entry is not a subtask of that task of the pusher's", async () => {
    const ann = user("Ann");
    const eve = user("Eve");
    const parent = await created(ann.headers, { title: "Birthday" });
    const other = await created(ann.headers, { title: "Other" });
    const elsewhere = await created(ann.headers, { title: "Far", parent_todo_id: other.id });
    const eves = await created(eve.headers, { title: "Eve's secret" });
    const before = await titles(ann.headers);
    for (const entries of [
      [{ id: eves.id, title: "overwritten", description: null }],
      [{ id: elsewhere.id, title: "overwritten", description: null }],
      [{ id: parent.id, title: "overwritten", description: null }],
      [{ id: "7", title: "overwritten" }],
      [{ id: elsewhere.id, title: 5 }],
      "not a list",
    ]) {
      const answer = await push(ann.headers, [
        update(parent, { title: "changed", subtask_updates: entries }),
      ]);
      expect(answer.statusCode, JSON.stringify(entries)).toBe(422);
    }
    expect(await titles(ann.headers)).toEqual(before);
    expect((await titles(eve.headers))[eves.id]).toEqual(["Eve's secret", null, "normal"]);
  });
});
