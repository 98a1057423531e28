// The sync contract of the stand-in: bootstrap, change feed and push, each user alone with their
// records, two devices converging on one record.

import { randomUUID } from "node:crypto";
import { describe, expect, it } from "vitest";
import { createSession } from "../src/sessions.js";
import { insertUser } from "../src/users.js";
import { API, desktopHeaders, errorDetail, insertFollow, serverFixture } from "./helpers.js";

type Headers = Record<string, string>;
interface Result {
  operation_id: string;
  status: string;
  entity?: Record<string, unknown> & { id: number; sync_revision: number };
  server_id: number | null;
  conflicts?: { field: string; base: unknown; server: unknown; local: unknown }[];
  failed_shares: string[];
}

let serial = 0;
function newUser(displayName: string): { id: number; headers: Headers } {
  const user = insertUser(server.app.db, {
    email: `sync-${++serial}@example.test`,
    passwordHash: "x",
    displayName,
  });
  return { id: user.id, headers: desktopHeaders(createSession(server.app.db, user.id)) };
}

interface Operation {
  operation_id?: string;
  entity_type: string;
  operation: string;
  entity_client_id: string;
  server_id?: number | null;
  base_revision?: number | null;
  base_snapshot?: Record<string, unknown> | null;
  patch: Record<string, unknown>;
}

const op = (fields: Operation) => ({
  operation_id: randomUUID(),
  server_id: null,
  base_revision: null,
  base_snapshot: null,
  ...fields,
});

async function push(headers: Headers, operations: object[]) {
  const response = await server.app.inject({
    method: "POST",
    url: `${API}/sync/push`,
    headers,
    payload: { operations },
  });
  return { status: response.statusCode, body: response.json() };
}

async function pushOk(headers: Headers, operations: object[]) {
  const { status, body } = await push(headers, operations);
  expect(status, JSON.stringify(body)).toBe(200);
  return body as { results: Result[]; cursor: number };
}

async function get(headers: Headers, url: string) {
  const response = await server.app.inject({ method: "GET", url: `${API}${url}`, headers });
  return { status: response.statusCode, body: response.json() };
}

const server = serverFixture({
  auth: { powDifficulty: 0, emailVerification: false },
  // Exact revisions: the assessment's own later revision is tested in assessment.test.ts.
  assessTasks: false,
});

describe("push", () => {
  it("creates records idempotently by client id and answers the stored record", async () => {
    const ann = newUser("Ann");
    const create = op({
      entity_type: "todo",
      operation: "create",
      entity_client_id: randomUUID(),
      patch: { title: "Buy milk", hashtags: ["home"] },
    });
    const first = await pushOk(ann.headers, [create]);
    const entity = first.results[0]?.entity;
    expect(first.results[0]).toMatchObject({
      status: "applied",
      operation_id: create.operation_id,
    });
    expect(entity).toMatchObject({
      title: "Buy milk",
      user_id: ann.id,
      client_id: create.entity_client_id,
      sync_revision: 1,
      is_completed: false,
      deleted_at: null,
    });
    expect(entity?.hashtags).toEqual([{ name: "home", color: expect.stringMatching(/^#/) }]);

    // The same create again (a lost response): the same record, nothing new.
    const again = await pushOk(ann.headers, [{ ...create, operation_id: randomUUID() }]);
    expect(again.results[0]?.entity).toEqual(entity);
    const boot = await get(ann.headers, "/sync/bootstrap");
    expect(boot.body.todos).toHaveLength(1);
  });

  it("sets the completion time the device leaves out and tombstones deletes in the feed", async () => {
    const ann = newUser("Ann");
    const clientId = randomUUID();
    const [created] = (
      await pushOk(ann.headers, [
        op({
          entity_type: "todo",
          operation: "create",
          entity_client_id: clientId,
          patch: { title: "A" },
        }),
      ])
    ).results;
    const base = created?.entity;
    const done = await pushOk(ann.headers, [
      op({
        entity_type: "todo",
        operation: "update",
        entity_client_id: clientId,
        server_id: base?.id,
        base_revision: base?.sync_revision,
        base_snapshot: base,
        patch: { is_completed: true },
      }),
    ]);
    expect(done.results[0]?.entity).toMatchObject({ is_completed: true, sync_revision: 2 });
    expect(done.results[0]?.entity?.completed_at).toEqual(expect.any(String));

    const removed = await pushOk(ann.headers, [
      op({ entity_type: "todo", operation: "delete", entity_client_id: clientId, patch: {} }),
    ]);
    expect(removed.results[0]?.entity?.deleted_at).toEqual(expect.any(String));
    const boot = await get(ann.headers, "/sync/bootstrap");
    expect(boot.body.todos).toEqual([
      expect.objectContaining({ client_id: clientId, deleted_at: expect.any(String) }),
    ]);
    const feed = await get(ann.headers, "/sync/changes?after=0");
    const last = feed.body.events.at(-1);
    expect(last).toMatchObject({ entity_type: "todo", entity: { client_id: clientId } });
    expect(last.entity.deleted_at).toEqual(expect.any(String));
    expect(feed.body.cursor).toBe(removed.cursor);
  });

  it("two devices editing one task: another field merges, the same field is a conflict", async () => {
    const ann = newUser("Ann");
    const clientId = randomUUID();
    const created = (
      await pushOk(ann.headers, [
        op({
          entity_type: "todo",
          operation: "create",
          entity_client_id: clientId,
          patch: { title: "Plan trip", due_date: "2026-01-01" },
        }),
      ])
    ).results[0]?.entity;
    const base = { server_id: created?.id, base_revision: 1, base_snapshot: created };
    // Device A renames; device B, still on revision 1, renames too and moves the date.
    const a = await pushOk(ann.headers, [
      op({
        entity_type: "todo",
        operation: "update",
        entity_client_id: clientId,
        ...base,
        patch: { title: "Plan A" },
      }),
    ]);
    expect(a.results[0]?.status).toBe("applied");
    const b = await pushOk(ann.headers, [
      op({
        entity_type: "todo",
        operation: "update",
        entity_client_id: clientId,
        ...base,
        patch: { title: "Plan B", due_date: "2026-02-02" },
      }),
    ]);
    expect(b.results[0]).toMatchObject({
      status: "conflict",
      conflicts: [{ field: "title", base: "Plan trip", server: "Plan A", local: "Plan B" }],
    });
    // Nothing is lost: the other field is applied, the conflicting one awaits the user's choice.
    expect(b.results[0]?.entity).toMatchObject({
      title: "Plan A",
      due_date: "2026-02-02",
      sync_revision: 3,
    });

    // B settles on its own title, now based on what it received.
    const settled = await pushOk(ann.headers, [
      op({
        entity_type: "todo",
        operation: "update",
        entity_client_id: clientId,
        server_id: created?.id,
        base_revision: 3,
        base_snapshot: b.results[0]?.entity,
        patch: { title: "Plan B" },
      }),
    ]);
    expect(settled.results[0]).toMatchObject({ status: "applied", entity: { title: "Plan B" } });
    // The same value from an old base is no conflict.
    const same = await pushOk(ann.headers, [
      op({
        entity_type: "todo",
        operation: "update",
        entity_client_id: clientId,
        ...base,
        patch: { title: "Plan B" },
      }),
    ]);
    expect(same.results[0]?.status).toBe("applied");
  });

  it("merges profile changes and reports a conflicting preference", async () => {
    const ann = newUser("Ann");
    const user = (await get(ann.headers, "/sync/bootstrap")).body.user;
    expect(user).toMatchObject({ id: ann.id, sync_revision: 1, client_id: expect.any(String) });
    const base = {
      entity_client_id: user.client_id,
      server_id: ann.id,
      base_revision: 1,
      base_snapshot: user,
    };
    const first = await pushOk(ann.headers, [
      op({
        entity_type: "user_profile",
        operation: "update",
        ...base,
        patch: { "preferences.communities_label": "teams", display_name: "Annie" },
      }),
    ]);
    expect(first.results[0]).toMatchObject({
      status: "applied",
      entity: {
        display_name: "Annie",
        preferences: { communities_label: "teams" },
        sync_revision: 2,
      },
    });
    const second = await pushOk(ann.headers, [
      op({
        entity_type: "user_profile",
        operation: "update",
        ...base,
        patch: {
          "preferences.communities_label": "network",
          "preferences.week_start_day": "monday",
        },
      }),
    ]);
    expect(second.results[0]).toMatchObject({
      status: "conflict",
      conflicts: [{ field: "preferences.communities_label", server: "teams", local: "network" }],
      entity: { preferences: { communities_label: "teams", week_start_day: "monday" } },
    });
  });

  it("shares only with people who allow it and names the others", async () => {
    const ann = newUser("Ann");
    const ben = newUser("Ben");
    const cid = newUser("Cid");
    insertFollow(server.app.db, ann, ben, { allowSharing: true });
    // Ann lets Cid share with her, so she knows of him; he has not allowed her.
    insertFollow(server.app.db, cid, ann, { allowSharing: true });
    const { results } = await pushOk(ann.headers, [
      op({
        entity_type: "todo",
        operation: "create",
        entity_client_id: randomUUID(),
        patch: { title: "Together", mentions: [ben.id, cid.id] },
      }),
    ]);
    expect(results[0]?.entity?.mentions).toEqual([{ id: ben.id, display_name: "Ben" }]);
    expect(results[0]?.failed_shares).toEqual(["Cid"]);
    const boot = await get(ann.headers, "/sync/bootstrap");
    expect(boot.body.suggestions.shareable_friends).toEqual([
      expect.objectContaining({ id: ben.id, display_name: "Ben" }),
    ]);
  });
});

describe("who asks", () => {
  it("keeps each user to their own records", async () => {
    const ann = newUser("Ann");
    const eve = newUser("Eve");
    const clientId = randomUUID();
    await pushOk(ann.headers, [
      op({
        entity_type: "todo",
        operation: "create",
        entity_client_id: clientId,
        patch: { title: "Secret" },
      }),
    ]);
    // Eve cannot change Ann's record by naming it; her create makes a record of her own.
    const tamper = await pushOk(eve.headers, [
      op({
        entity_type: "todo",
        operation: "update",
        entity_client_id: clientId,
        patch: { title: "Mine" },
      }),
      op({ entity_type: "todo", operation: "delete", entity_client_id: clientId, patch: {} }),
    ]);
    expect(tamper.results.map((result) => result.status)).toEqual(["not_found", "not_found"]);
    expect((await get(eve.headers, "/sync/bootstrap")).body.todos).toEqual([]);
    expect((await get(eve.headers, "/sync/changes?after=0")).body.events).toEqual([]);
    expect((await get(ann.headers, "/sync/bootstrap")).body.todos[0]).toMatchObject({
      title: "Secret",
    });
  });

  it.each([
    ["GET", "/sync/bootstrap"],
    ["GET", "/sync/changes"],
    ["POST", "/sync/push"],
  ] as const)("%s %s refuses a request without a session", async (method, url) => {
    const response = await server.app.inject({
      method,
      url: `${API}${url}`,
      payload: method === "POST" ? { operations: [] } : undefined,
    });
    expect(response.statusCode).toBe(401);
    errorDetail(response.json());
  });
});

describe("bad input", () => {
  const clientId = randomUUID();
  it.each<[string, unknown]>([
    ["no operations", {}],
    ["operations not a list", { operations: {} }],
    [
      "an unknown entity type",
      {
        operations: [
          op({ entity_type: "goal", operation: "create", entity_client_id: clientId, patch: {} }),
        ],
      },
    ],
    [
      "a patch that is not an object",
      {
        operations: [
          {
            ...op({
              entity_type: "todo",
              operation: "create",
              entity_client_id: clientId,
              patch: {},
            }),
            patch: [],
          },
        ],
      },
    ],
    [
      "a server id as text",
      {
        operations: [
          op({
            entity_type: "todo",
            operation: "update",
            entity_client_id: clientId,
            server_id: "7" as never,
            patch: {},
          }),
        ],
      },
    ],
    [
      "a field the record does not have",
      {
        operations: [
          op({
            entity_type: "todo",
            operation: "create",
            entity_client_id: clientId,
            patch: { owner: 1 },
          }),
        ],
      },
    ],
    [
      "a title that is not text",
      {
        operations: [
          op({
            entity_type: "log_item",
            operation: "create",
            entity_client_id: clientId,
            patch: { title: 5 },
          }),
        ],
      },
    ],
    [
      "a created profile",
      {
        operations: [
          op({
            entity_type: "user_profile",
            operation: "create",
            entity_client_id: clientId,
            patch: {},
          }),
        ],
      },
    ],
    [
      "a profile field that does not exist",
      {
        operations: [
          op({
            entity_type: "user_profile",
            operation: "update",
            entity_client_id: clientId,
            patch: { role: "admin" },
          }),
        ],
      },
    ],
  ])("a push with %s is refused whole with 4xx", async (_name, payload) => {
    const ann = newUser("Ann");
    const good = op({
      entity_type: "todo",
      operation: "create",
      entity_client_id: randomUUID(),
      patch: { title: "ok" },
    });
    const body = payload as { operations?: unknown };
    const operations = Array.isArray(body.operations)
      ? [good, ...body.operations]
      : body.operations;
    const response = await server.app.inject({
      method: "POST",
      url: `${API}/sync/push`,
      headers: ann.headers,
      payload: "operations" in body ? { operations } : body,
    });
    expect(response.statusCode).toBeGreaterThanOrEqual(400);
    expect(response.statusCode).toBeLessThan(500);
    errorDetail(response.json());
    expect((await get(ann.headers, "/sync/bootstrap")).body.todos).toEqual([]);
  });

  it.each(["after=-1", "after=x", "limit=0", "limit=5000"])(
    "GET /sync/changes?%s is refused",
    async (query) => {
      const ann = newUser("Ann");
      const { status, body } = await get(ann.headers, `/sync/changes?${query}`);
      expect(status).toBe(422);
      errorDetail(body);
    },
  );
});

describe("change feed", () => {
  it("pages through every change after a cursor", async () => {
    const ann = newUser("Ann");
    const operations = Array.from({ length: 7 }, (_, index) =>
      op({
        entity_type: "log_item",
        operation: "create",
        entity_client_id: randomUUID(),
        patch: { title: `Entry ${index}` },
      }),
    );
    const pushed = await pushOk(ann.headers, operations);
    const titles: string[] = [];
    let cursor = 0;
    let pages = 0;
    for (;;) {
      const { body } = await get(ann.headers, `/sync/changes?after=${cursor}&limit=3`);
      pages += 1;
      titles.push(...body.events.map((event: { entity: { title: string } }) => event.entity.title));
      cursor = body.cursor;
      if (!body.has_more) break;
    }
    expect(pages).toBe(3);
    expect(titles).toEqual(operations.map((operation) => operation.patch.title));
    expect(cursor).toBe(pushed.cursor);
    const after = await get(ann.headers, `/sync/changes?after=${cursor}`);
    expect(after.body).toEqual({ events: [], cursor, has_more: false, user_id: ann.id });
  });
});
