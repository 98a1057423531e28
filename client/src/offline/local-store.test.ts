// The local store on its own: verification and repair, per-user rows, the record view, the task
// and log item lists, normalisation of what the service sends, the snapshot caches.

import { testPlatform } from "../platform/index.testing";
import { beforeEach, describe, expect, it } from "vitest";
import { ensureOfflineDatabase, inspectOfflineDatabase, offlineDb } from "./database";
import { allocateLocalIdentity } from "./identity";
import {
  normalizeHashtags,
  normalizeLogItem,
  normalizeTodo,
  normalizeUserRecord,
} from "./normalize";
import {
  readOfflineLogItemsForDate,
  readOfflineTodoLists,
  readRecentOfflineLogItems,
} from "./reads";
import {
  createOfflineLogItem,
  createOfflineTodo,
  deleteOfflineTodo,
  updateOfflineTodo,
} from "./repository";
import {
  saveCurrentUser,
  readCachedCurrentUser,
  readCachedPreferences,
  saveServerTodo,
} from "./server-records";
import {
  markOffline,
  readFocusGoals,
  readFocusGoalsOrNull,
  readHashtagSuggestions,
  readKnownProfileByUser,
  readShareableFriends,
  stripOfflineMarkers,
  writeFocusGoals,
  writeFollowList,
  writeHashtagSuggestions,
  writePeopleList,
  readPeopleList,
  writeShareableFriends,
} from "./snapshot-caches";
import { declaredStores, OFFLINE_DB_NAME } from "./schema";

let factory: IDBFactory;

/** A fresh device: its own empty IndexedDB. */
function freshDevice() {
  factory = testPlatform.useIndexedDb();
}

beforeEach(freshDevice);

const HOUR = 3_600_000;

function rawOpen(version?: number, upgrade?: (db: IDBDatabase, tx: IDBTransaction) => void) {
  return new Promise<IDBDatabase>((resolve, reject) => {
    const request =
      version === undefined
        ? factory.open(OFFLINE_DB_NAME)
        : factory.open(OFFLINE_DB_NAME, version);
    request.onupgradeneeded = () =>
      upgrade?.(request.result, request.transaction as IDBTransaction);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

/** A database as an older client left it: version-1 stores only, one index short, one task. */
async function leaveOldDatabase() {
  const db = await rawOpen(10, (raw) => {
    raw.createObjectStore("meta", { keyPath: "key" });
    const todos = raw.createObjectStore("todos", { keyPath: ["userId", "clientId"] });
    for (const index of ["userId", "localId", "syncStatus", "deletedAt"])
      todos.createIndex(index, index);
    todos.put({
      userId: 1,
      clientId: "old",
      serverId: 5,
      localId: 5,
      data: { title: "Kept" },
      revision: 1,
      lastSyncedSnapshot: null,
      syncStatus: "synced",
      pendingFields: [],
      deletedAt: null,
    });
  });
  db.close();
}

describe("verification and repair", () => {
  it("adds the missing stores and indexes of an older database and keeps its rows", async () => {
    await leaveOldDatabase();
    const before = await inspectOfflineDatabase();
    expect(before.rawVersion).toBe(10);
    expect(before.missingStores).toContain("activityLogs");
    expect(before.missingIndexes).toEqual({ todos: ["serverId"] });

    await ensureOfflineDatabase();
    const after = await inspectOfflineDatabase();
    expect(after).toMatchObject({
      dbName: "quorvel-offline",
      ostraVersion: 9,
      indexedDbAvailable: true,
      missingStores: [],
      missingIndexes: {},
    });
    expect(after.presentStores.sort()).toEqual(
      declaredStores()
        .map((store) => store.name)
        .sort(),
    );
    expect(await offlineDb().todos.where("serverId").equals(5).first()).toMatchObject({
      clientId: "old",
      data: { title: "Kept" },
    });
    const lists = await readOfflineTodoLists(1);
    expect(lists.active.map((todo) => todo.title)).toEqual(["Kept"]);
  });

  it("is refused while another window keeps the old database open, and repairs once it closes", async () => {
    await leaveOldDatabase();
    const other = await rawOpen(); // another tab that does not give way
    await expect(ensureOfflineDatabase()).rejects.toThrow(
      "Offline database repair is blocked by another open app tab.",
    );
    other.close();
    await ensureOfflineDatabase();
    expect((await inspectOfflineDatabase()).missingStores).toEqual([]);
  });

  it("single-flight: callers during a run share it", async () => {
    await leaveOldDatabase();
    await Promise.all([ensureOfflineDatabase(), ensureOfflineDatabase(), ensureOfflineDatabase()]);
    expect((await inspectOfflineDatabase()).missingIndexes).toEqual({});
  });
});

describe("rows and identities", () => {
  it("hands out negative local ids that keep answering after the service assigns an id", async () => {
    const first = allocateLocalIdentity();
    const second = allocateLocalIdentity();
    expect(first.localId).toBeLessThan(-1_000_000_000_000);
    expect(second.localId).toBe(first.localId - 1);
    expect(first.clientId).toMatch(/^[0-9a-f-]{36}$/);

    const { todo } = await createOfflineTodo(7, { title: "Offline" }, first);
    expect(todo).toMatchObject({
      id: first.localId,
      client_id: first.clientId,
      syncStatus: "pending",
      pendingFields: ["title"],
    });
    await saveServerTodo(
      7,
      { id: 900, user_id: 7, client_id: first.clientId, sync_revision: 1, title: "Offline" },
      false,
    );
    const updated = await updateOfflineTodo(7, first.localId, { title: "Renamed" });
    expect(updated.todo).toMatchObject({ id: 900, title: "Renamed" });
    await updateOfflineTodo(7, 900, { title: "Again" });
    await deleteOfflineTodo(7, first.localId);
    expect((await readOfflineTodoLists(7)).active).toEqual([]);
  });

  it("keeps two users of one device apart, and keeps the first one's rows when the second signs in", async () => {
    await saveCurrentUser({
      id: 1,
      email: "a@x",
      client_id: "ua",
      profile_id: "pa",
      preferences: { theme: "dark" },
    });
    await createOfflineTodo(1, { title: "Ann's" });
    await saveCurrentUser({ id: 2, email: "b@x", client_id: "ub", profile_id: "pb" });
    await createOfflineTodo(2, { title: "Ben's" });
    expect((await readOfflineTodoLists(2)).active.map((todo) => todo.title)).toEqual(["Ben's"]);
    expect((await readCachedCurrentUser())?.id).toBe(2);
    expect(await readCachedPreferences(2)).toEqual({});
    expect((await readOfflineTodoLists(1)).active.map((todo) => todo.title)).toEqual(["Ann's"]);
    expect(await readCachedPreferences(1)).toEqual({ theme: "dark" });
    expect(await offlineDb().outbox.where("userId").equals(1).count()).toBe(1);
  });

  it("a record from the service keeps the local values of exactly the pending fields", async () => {
    const { todo } = await createOfflineTodo(3, { title: "Local title" });
    await saveServerTodo(3, {
      id: 40,
      user_id: 3,
      client_id: todo.client_id,
      sync_revision: 2,
      title: "Server title",
      due_date: "2026-03-01",
    });
    const row = await offlineDb().todos.get([3, String(todo.client_id)]);
    expect(row).toMatchObject({
      syncStatus: "pending",
      pendingFields: ["title"],
      serverId: 40,
      revision: 2,
    });
    expect(row?.data).toMatchObject({ title: "Local title", due_date: "2026-03-01" });
    expect(row?.lastSyncedSnapshot).toMatchObject({ title: "Server title" });
  });
});

describe("lists", () => {
  const now = new Date("2026-06-10T12:00:00Z");
  const at = (hoursAgo: number) => new Date(now.getTime() - hoursAgo * HOUR).toISOString();
  const todo = (id: number, fields: Record<string, unknown>) => ({
    id,
    user_id: 4,
    client_id: `c${id}`,
    sync_revision: 1,
    title: `T${id}`,
    created_at: at(100 - id),
    is_completed: false,
    is_dropped: false,
    ...fields,
  });

  it("puts tasks completed 35 h ago in both lists, 37 h ago only in completed, and nests subtasks", async () => {
    for (const record of [
      todo(1, { position: 2 }),
      todo(2, { position: 1 }),
      todo(3, { is_completed: true, completed_at: at(35) }),
      todo(4, { is_completed: true, completed_at: at(37) }),
      todo(5, { is_dropped: true, dropped_at: at(1) }),
      todo(6, { parent_todo_id: 1, subtask_position: 2 }),
      todo(7, { parent_todo_id: 1, subtask_position: 1, is_completed: true }),
      todo(8, { parent_todo_id: 1, is_dropped: true }),
      todo(9, { deleted_at: at(1) }),
    ]) {
      await saveServerTodo(4, record);
    }
    const lists = await readOfflineTodoLists(4, now);
    expect(lists.active.map((t) => t.id)).toEqual([2, 1, 3]);
    expect(lists.completed.map((t) => t.id)).toEqual([5, 3, 4]);
    const parent = lists.active.find((t) => t.id === 1);
    expect((parent?.subtasks as { id: number }[]).map((t) => t.id)).toEqual([7, 6, 8]);
    expect(parent?.subtask_progress).toEqual({ completed: 1, total: 2 });
    expect(lists.active.find((t) => t.id === 2)?.subtask_progress).toBeNull();
  });

  it("orders a day's log items and takes the UTC date of creation when no date is logged", async () => {
    const item = (id: number, fields: Record<string, unknown>) => ({
      id,
      user_id: 5,
      client_id: `l${id}`,
      title: `L${id}`,
      ...fields,
    });
    const { saveServerLogItem } = await import("./server-records");
    for (const record of [
      item(1, {
        logged_date: "2026-06-09",
        logged_time: "10:00:00",
        created_at: "2026-06-09T08:00:00Z",
      }),
      item(2, {
        logged_date: "2026-06-09",
        logged_time: "08:00:00",
        created_at: "2026-06-09T09:00:00Z",
      }),
      item(3, { logged_date: "2026-06-09", created_at: "2026-06-09T07:00:00Z" }),
      item(4, { created_at: "2026-06-09T23:30:00Z" }),
      item(5, { logged_date: "2026-06-08", created_at: "2026-06-09T10:00:00Z" }),
      item(6, { logged_date: "2026-01-01", created_at: "2026-01-01T10:00:00Z" }),
    ]) {
      await saveServerLogItem(5, record);
    }
    const day = await readOfflineLogItemsForDate(5, "2026-06-09");
    expect(day.log_items.map((i) => i.id)).toEqual([2, 1, 4, 3]);
    const recent = await readRecentOfflineLogItems(5, 30, now);
    expect(recent.log_items.map((i) => i.id)).toEqual([1, 2, 3, 4, 5]);
    await createOfflineLogItem(5, { title: "new", logged_date: "2026-06-10" });
    expect((await readOfflineLogItemsForDate(5, "2026-06-10")).log_items).toHaveLength(1);
  });
});

describe("normalisation", () => {
  it.each([
    [
      "bare names",
      ["work", "Home"],
      [
        { name: "work", color: "#888888" },
        { name: "Home", color: "#888888" },
      ],
    ],
    [
      "objects keep their colour",
      [{ name: "a", color: "#123456" }, { name: "b" }],
      [
        { name: "a", color: "#123456" },
        { name: "b", color: "#888888" },
      ],
    ],
    [
      "anything else is dropped",
      [5, null, { color: "#fff" }, "ok"],
      [{ name: "ok", color: "#888888" }],
    ],
    ["not a list", "work", []],
  ])("hashtags: %s", (_name, input, expected) => {
    expect(normalizeHashtags(input)).toEqual(expected);
  });

  it("fills what a record from the service lacks and fixes wrongly typed identity fields", () => {
    expect(normalizeLogItem({ id: "12", user_id: "3", client_id: 99, title: "x" })).toEqual({
      id: 12,
      user_id: 3,
      client_id: "99",
      sync_revision: 0,
      title: "x",
      description: null,
      logged_date: null,
      logged_time: null,
      duration_minutes: null,
      coach_id: null,
      deleted_at: null,
      hashtags: [],
    });
    expect(normalizeTodo({ id: 1, client_id: "c", hashtags: "bad", mentions: null })).toMatchObject(
      {
        sync_revision: 0,
        completed_at: null,
        deleted_at: null,
        hashtags: [],
        mentions: [],
      },
    );
    expect(normalizeUserRecord({ id: 1, client_id: 5, preferences: [], metadata: "x" })).toEqual({
      id: 1,
      client_id: "5",
      sync_revision: 1,
      preferences: {},
      metadata: {},
    });
  });

  it("a broken record from the service is stored without crashing the list", async () => {
    await saveServerTodo(6, {
      id: "x",
      client_id: "broken",
      title: 5,
      hashtags: {},
    } as never);
    const lists = await readOfflineTodoLists(6);
    expect(lists.active).toHaveLength(1);
    expect(lists.active[0]).toMatchObject({ client_id: "broken", hashtags: [], mentions: [] });
  });
});

describe("snapshot caches", () => {
  it("tags saved copies and strips the tags before caching a response", async () => {
    expect(markOffline({ a: 1 }, "T")).toEqual({ a: 1, _offline: true, _offline_cached_at: "T" });
    expect(stripOfflineMarkers({ a: 1, _offline: true, _offline_cached_at: "T" })).toEqual({
      a: 1,
    });
    await writeFocusGoals(8, "selected", [
      { id: 2, _offline: true, _offline_cached_at: "old" },
      { id: 1 },
    ]);
    const goals = await readFocusGoals(8, "selected");
    expect(goals.map((goal) => goal.id)).toEqual([2, 1]);
    expect(goals[0]?._offline).toBe(true);
    expect(goals[0]?._offline_cached_at).not.toBe("old");
    await writeFocusGoals(8, "selected", [{ id: 3 }]);
    expect((await readFocusGoals(8, "selected")).map((goal) => goal.id)).toEqual([3]);
    expect(await readFocusGoalsOrNull(8, "archived")).toBeNull();
    expect(await readFocusGoals(8, "archived")).toEqual([]);
    await writePeopleList(8, "nav_stats", { friends_active_today: 2 });
    expect((await readPeopleList(8, "nav_stats"))?.data).toMatchObject({
      friends_active_today: 2,
      _offline: true,
    });
    expect(await readPeopleList(9, "nav_stats")).toBeNull();
  });

  it("follow lists write known profiles whose activity flag never goes back to false", async () => {
    await writeFollowList(8, "following", [
      {
        id: 20,
        display_name: "Zed",
        profile_id: "z",
        visibility: "public",
        follow_status: "confirmed",
      },
    ]);
    await writeFollowList(8, "followers", [
      { id: 20, display_name: "Zed", profile_id: "z", visibility: "private" },
    ]);
    await writeFollowList(8, "requests", [
      { requester_id: 21, requester_display_name: "Yan", requester_profile_id: "y" },
    ]);
    expect((await readKnownProfileByUser(8, 20))?.data).toMatchObject({
      display_name: "Zed",
      visibility: "private",
      can_view_activity: true,
    });
    expect((await readKnownProfileByUser(8, 21))?.data).toMatchObject({
      visibility: "request_only",
      can_view_activity: false,
    });
  });

  it("suggests a hashtag typed offline at once, lower-cased, after the cached ones", async () => {
    expect(await readHashtagSuggestions(10)).toBeNull();
    await createOfflineTodo(10, { title: "x", hashtags: ["Garden", " work "] });
    expect((await readHashtagSuggestions(10))?.data.hashtags).toEqual([
      { name: "garden", color: "#888888" },
      { name: "work", color: "#888888" },
    ]);
    await writeHashtagSuggestions(10, {
      hashtags: [{ name: "Work", color: "#f00" }, { color: "#0f0" }],
    });
    expect((await readHashtagSuggestions(10))?.data.hashtags).toEqual([
      { name: "Work", color: "#f00" },
      { name: "garden", color: "#888888" },
    ]);
    await writeShareableFriends(10, {
      friends: [
        { id: 1, display_name: "Ann" },
        { id: "2", display_name: "Bad" },
        { id: 3, display_name: "" },
      ],
    });
    expect((await readShareableFriends(10))?.data.friends).toEqual([
      { id: 1, display_name: "Ann" },
    ]);
  });
});
