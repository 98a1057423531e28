// The bootstrap's rows against a service answer given here: records stored over the rows they
// name, vanished synced rows tombstoned, everything else left exactly as it was, whether the
// user's stored rows are mostly live or mostly tombstones.

import { testPlatform } from "../platform/index.testing";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { offlineDb } from "./database";
import { bootstrapOfflineCache } from "./pull";
import type { ApiRequest } from "../lib/api/api-request";
import { setSyncRequest } from "./sync-request";
import type { JsonObject, LocalEntityRow } from "./types";

const USER = 3;
const OLD_TOMBSTONE = "2026-01-01T00:00:00.000Z";

beforeEach(() => {
  testPlatform.useIndexedDb();
});
afterEach(() => setSyncRequest(null));

function row(clientId: string, fields: Partial<LocalEntityRow>, data: JsonObject = {}) {
  const stored: LocalEntityRow = {
    userId: USER,
    clientId,
    serverId: null,
    localId: -1,
    data: { title: clientId, ...data },
    revision: 1,
    lastSyncedSnapshot: null,
    syncStatus: "synced",
    pendingFields: [],
    deletedAt: null,
    ...fields,
  };
  return stored;
}

const received = (id: number, clientId: string, fields: JsonObject) => ({
  id,
  user_id: USER,
  client_id: clientId,
  sync_revision: 2,
  ...fields,
});

function answerBootstrap(body: JsonObject) {
  const request = (async (path: string) => {
    if (path === "/sync/bootstrap") return body;
    throw new Error(`unexpected request ${path}`);
  }) as ApiRequest;
  setSyncRequest(request);
}

describe("the bootstrap's rows", () => {
  it.each([
    ["mostly live", 0],
    ["mostly tombstones", 12],
  ])("when the user's stored rows are %s", async (_, tombstones) => {
    const untouched = [
      row("pending-gone", {
        serverId: 4,
        localId: 4,
        syncStatus: "pending",
        pendingFields: ["title"],
      }),
      row("draft", { localId: -5, syncStatus: "pending", pendingFields: ["title"] }),
      ...Array.from({ length: tombstones }, (_, index) =>
        row(`gone-${index}`, {
          serverId: 10 + index,
          localId: 10 + index,
          deletedAt: OLD_TOMBSTONE,
        }),
      ),
    ];
    const otherUser = { ...row("vanished", { serverId: 2, localId: 2 }), userId: USER + 1 };
    await offlineDb().todos.bulkPut([
      row("kept", { serverId: 1, localId: 1 }),
      row("vanished", { serverId: 2, localId: 2 }),
      row(
        "pending-edit",
        { serverId: 3, localId: -3, syncStatus: "pending", pendingFields: ["title"] },
        { title: "Local" },
      ),
      ...untouched,
      otherUser,
    ]);
    answerBootstrap({
      todos: [
        received(1, "kept", { title: "Kept, renamed" }),
        received(3, "pending-edit", { title: "Server", due_date: "2026-01-02" }),
        received(30, "new", { title: "New" }),
      ],
      log_items: [],
      cursor: 5,
    });

    await bootstrapOfflineCache({ id: USER });

    const rows = new Map(
      (await offlineDb().todos.where("userId").equals(USER).toArray()).map((r) => [r.clientId, r]),
    );
    expect(rows.get("kept")).toMatchObject({
      revision: 2,
      syncStatus: "synced",
      deletedAt: null,
      data: { title: "Kept, renamed" },
    });
    const vanished = rows.get("vanished");
    expect(vanished).toMatchObject({ syncStatus: "synced", pendingFields: [] });
    expect(vanished?.deletedAt).toEqual(expect.any(String));
    expect(vanished?.deletedAt).not.toBe(OLD_TOMBSTONE);
    expect(vanished?.data.deleted_at).toBe(vanished?.deletedAt);
    expect(rows.get("pending-edit")).toMatchObject({
      localId: -3,
      revision: 2,
      syncStatus: "pending",
      pendingFields: ["title"],
      data: { title: "Local", due_date: "2026-01-02" },
    });
    expect(rows.get("new")).toMatchObject({ serverId: 30, localId: 30, syncStatus: "synced" });
    for (const before of untouched) expect(rows.get(before.clientId)).toEqual(before);
    expect(rows.size).toBe(untouched.length + 4);
    expect(await offlineDb().todos.get([USER + 1, "vanished"])).toEqual(otherUser);
    expect(await offlineDb().syncState.get(USER)).toMatchObject({ cursor: 5 });
  });
});
