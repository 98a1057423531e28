// Queuing changes: one transaction per change with its outbox entry and the window event after,
// the rebase before a push, the merged profile entry and the fields a profile change implies.

import { testPlatform } from "../platform/index.testing";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { rebaseOutbox } from "./rebase-outbox";
import { resolveConflict, countConflicts, countPendingOperations } from "./conflicts";
import { offlineDb } from "./database";
import { OUTBOX_CHANGED_EVENT } from "./events";
import { updateOfflinePreferences, updateOfflineProfile } from "./profile-repository";
import { applyProfilePatch } from "./profile-patch";
import { readQueuedOperations } from "./push";
import {
  createOfflineLogItem,
  createOfflineTodo,
  deleteOfflineLogItem,
  deleteOfflineTodo,
  purgeLocalTodo,
  updateOfflineLogItem,
  updateOfflineTodo,
} from "./repository";
import { saveCurrentUser, saveServerTodo } from "./server-records";
import { writeShareableFriends } from "./snapshot-caches";
import type { SyncConflict } from "./types";

const events: unknown[] = [];
const target = new EventTarget();
target.addEventListener(OUTBOX_CHANGED_EVENT, (event) =>
  events.push((event as CustomEvent).detail),
);

beforeEach(() => {
  testPlatform.useIndexedDb();
  (globalThis as { window?: EventTarget }).window = target;
  events.length = 0;
});
afterEach(() => {
  delete (globalThis as { window?: EventTarget }).window;
});

describe("task and log item changes", () => {
  it("write the row and one entry per change, and raise the event after each", async () => {
    const { todo } = await createOfflineTodo(1, { title: "A", hashtags: ["x"] });
    await updateOfflineTodo(1, todo.id as number, { is_completed: true });
    const row = await offlineDb().todos.get([1, String(todo.client_id)]);
    expect(row?.data).toMatchObject({
      is_completed: true,
      completed_at: expect.any(String),
      hashtags: [{ name: "x", color: "#888888" }],
    });
    expect(row?.pendingFields).toEqual(["title", "hashtags", "is_completed", "completed_at"]);
    const queued = await readQueuedOperations(1);
    expect(queued.map((entry) => [entry.operation, entry.patch])).toEqual([
      ["create", { title: "A", hashtags: ["x"] }],
      ["update", { is_completed: true }],
    ]);
    expect(events).toEqual([{ userId: 1 }, { userId: 1 }]);
    await expect(updateOfflineTodo(1, 12345, { title: "?" })).rejects.toThrow("Todo not found");
    await expect(updateOfflineLogItem(1, 12345, { title: "?" })).rejects.toThrow(
      "Log item not found",
    );
    await deleteOfflineTodo(1, 12345);
    await deleteOfflineLogItem(1, 12345);
    expect(events).toHaveLength(2);
  });

  it("resolves mentions from cached friends and known profiles, and stores none on a private task", async () => {
    await writeShareableFriends(1, [{ id: 5, display_name: "Eve" }]);
    await saveCurrentUser({ id: 1, email: "me@x", client_id: "u1", profile_id: "p1" });
    const { todo } = await createOfflineTodo(1, {
      title: "t",
      mentions: [5, { id: 1 }, 5, "x", 99],
    });
    expect(todo.mentions).toEqual([
      { id: 5, display_name: "Eve" },
      { id: 1, display_name: "me@x" },
    ]);
    const secret = await createOfflineTodo(1, { title: "s", privacy: "private", mentions: [5] });
    expect(secret.todo.mentions).toEqual([]);
    const updated = await updateOfflineTodo(1, todo.id as number, { privacy: "private" });
    expect(updated.todo.mentions).toEqual([]);
  });

  it("a task's privacy change writes its subtasks' new texts and privacy onto their rows, queuing only the task's change", async () => {
    const server = (id: number, fields: Record<string, unknown>) =>
      saveServerTodo(
        1,
        { id, user_id: 1, client_id: `c${id}`, sync_revision: 1, ...fields },
        false,
      );
    await server(20, { title: "Trip", privacy: "normal" });
    await server(21, { title: "book flights", parent_todo_id: 20, privacy: "normal" });
    await server(22, { title: "pack", description: "coat", parent_todo_id: 20, privacy: "normal" });
    await server(30, { title: "another task's", parent_todo_id: 99, privacy: "normal" });
    const subtask = async (id: number) => (await offlineDb().todos.get([1, `c${id}`]))?.data;

    const updates = [
      { id: 21, title: "tok-1", description: null },
      { id: 22, title: "tok-2", description: "tok-3" },
      { id: 30, title: "tok-x", description: null },
    ];
    await updateOfflineTodo(1, 20, {
      privacy: "private",
      title: "tok-0",
      subtask_updates: updates,
    });
    expect(await subtask(21)).toMatchObject({
      title: "tok-1",
      description: null,
      privacy: "private",
    });
    expect(await subtask(22)).toMatchObject({
      title: "tok-2",
      description: "tok-3",
      privacy: "private",
    });
    // Only the task's own subtasks; nothing of the subtasks is queued or left pending.
    expect(await subtask(30)).toMatchObject({ title: "another task's", privacy: "normal" });
    expect((await offlineDb().todos.get([1, "c21"]))?.syncStatus).not.toBe("pending");
    const queued = await readQueuedOperations(1);
    expect(queued.map((entry) => [entry.entityClientId, Object.keys(entry.patch)])).toEqual([
      ["c20", ["privacy", "title", "subtask_updates"]],
    ]);
    expect((await offlineDb().todos.get([1, "c20"]))?.data).not.toHaveProperty("subtask_updates");

    await updateOfflineTodo(1, 20, {
      privacy: "normal",
      title: "Trip",
      subtask_updates: [{ id: 21, title: "book flights", description: null }],
    });
    expect(await subtask(21)).toMatchObject({ title: "book flights", privacy: "normal" });
  });

  it("places a new task at the end when the user prefers it", async () => {
    await saveCurrentUser({ id: 1, client_id: "u1", preferences: { new_todo_position: "end" } });
    await saveServerTodo(1, { id: 1, user_id: 1, client_id: "a", position: 4 });
    await saveServerTodo(1, {
      id: 2,
      user_id: 1,
      client_id: "b",
      position: 9,
      is_completed: true,
    });
    expect((await createOfflineTodo(1, { title: "n" })).todo.position).toBe(5);
  });

  it("log items carry the device's time zone in every queued patch", async () => {
    const { log_item } = await createOfflineLogItem(1, { title: "Ran", duration_minutes: 30 });
    await updateOfflineLogItem(1, log_item.id as number, { title: "Ran far" });
    for (const entry of await readQueuedOperations(1)) {
      expect(entry.patch).toMatchObject({ client_timezone_offset: expect.any(Number) });
      expect("client_timezone_name" in entry.patch).toBe(true);
    }
  });

  it("purging removes a task and its subtasks without queuing anything", async () => {
    await saveServerTodo(1, { id: 10, user_id: 1, client_id: "p" });
    await saveServerTodo(1, { id: 11, user_id: 1, client_id: "s", parent_todo_id: 10 });
    await saveServerTodo(1, { id: 12, user_id: 1, client_id: "o" });
    await purgeLocalTodo(1, 10);
    expect((await offlineDb().todos.toArray()).map((row) => row.clientId)).toEqual(["o"]);
    expect(await countPendingOperations(1)).toBe(0);
  });
});

describe("the rebase before a push", () => {
  it("a create, two edits and a delete send only the create and the delete", async () => {
    const { todo } = await createOfflineTodo(1, { title: "A" });
    await updateOfflineTodo(1, todo.id as number, { title: "B" });
    await updateOfflineTodo(1, todo.id as number, { due_date: "2026-01-01" });
    await deleteOfflineTodo(1, todo.id as number);
    const { send, dropped } = rebaseOutbox(await readQueuedOperations(1));
    expect(send.map((entry) => entry.operation)).toEqual(["create", "delete"]);
    expect(dropped).toHaveLength(2);
  });

  it("rebases each edit on the state after the create and the earlier edits", async () => {
    const { todo } = await createOfflineTodo(1, { title: "A" });
    await updateOfflineTodo(1, todo.id as number, { title: "B" });
    await updateOfflineTodo(1, todo.id as number, { someday: true });
    const queued = await readQueuedOperations(1);
    const second = queued[1];
    if (!second) throw new Error("two edits were queued");
    queued[1] = { ...second, status: "failed", lastError: "boom" };
    const { send, rewritten } = rebaseOutbox(queued);
    expect(send[1]?.baseSnapshot).toMatchObject({
      title: "A",
      is_completed: false,
      privacy: "normal",
      someday: false,
    });
    expect(send[2]?.baseSnapshot).toMatchObject({ title: "B", someday: false });
    expect(rewritten).toHaveLength(2);
    expect(rewritten[0]?.status).toBe("pending");
    expect(rewritten[0]).not.toHaveProperty("lastError");
  });
});

describe("profile changes", () => {
  beforeEach(async () => {
    await saveCurrentUser({
      id: 1,
      email: "a@x",
      client_id: "u1",
      profile_id: "p1",
      sync_revision: 3,
      preferences: { email_morning_summary: true, email_evening_summary: true },
    });
  });

  it("three changes make one entry with every key, and the count shows 1", async () => {
    await updateOfflineProfile(1, { display_name: "Ann" });
    await updateOfflinePreferences(1, { items_per_page: 20 });
    const { user } = await updateOfflinePreferences(1, { items_per_page: 30, theme: "dark" });
    const queued = await readQueuedOperations(1);
    expect(queued).toHaveLength(1);
    expect(queued[0]).toMatchObject({
      entityType: "user_profile",
      operation: "update",
      baseRevision: 3,
      patch: { display_name: "Ann", "preferences.items_per_page": 30, "preferences.theme": "dark" },
    });
    expect(await countPendingOperations(1)).toBe(1);
    expect(user).toMatchObject({
      display_name: "Ann",
      syncStatus: "pending",
      preferences: { items_per_page: 30 },
    });
    expect(events).toHaveLength(3);
  });

  it("is refused without a profile row or a cached user with a client id", async () => {
    await expect(updateOfflineProfile(2, { display_name: "x" })).rejects.toThrow(
      "Profile is not available offline yet.",
    );
  });

  it.each([
    [
      "no time zone switches both summaries off",
      { "preferences.timezone_offset": null },
      {
        preferences: {
          timezone_offset: null,
          email_morning_summary: false,
          email_evening_summary: false,
        },
      },
    ],
    [
      "private beats request only",
      {
        "preferences.privacy_searchable_in_communities": false,
        "preferences.privacy_require_follow_confirmation": true,
      },
      { visibility: "private" },
    ],
    [
      "follow confirmation gives request only",
      { "preferences.privacy_require_follow_confirmation": true },
      { visibility: "request_only" },
    ],
    [
      "an explicit visibility is kept",
      { "preferences.privacy_x": true, visibility: "private" },
      { visibility: "private" },
    ],
    [
      "no avatar clears its details",
      { avatar_kind: null },
      { avatar_style: null, avatar_seed: null, avatar_url: null },
    ],
    [
      "a generated avatar gets the one style",
      { avatar_kind: "generated" },
      { avatar_style: "facetta", avatar_url: null },
    ],
  ])("applyProfilePatch: %s", (_name, patch, expected) => {
    const record = {
      email_morning_summary: true,
      avatar_url: "u",
      avatar_style: "s",
      avatar_seed: "d",
      preferences: { email_morning_summary: true, email_evening_summary: true },
    };
    expect(applyProfilePatch(record, patch)).toMatchObject(expected);
  });
});

describe("resolving conflicts", () => {
  async function conflictOnTitle(otherPending: string[]) {
    await saveServerTodo(1, {
      id: 50,
      user_id: 1,
      client_id: "c",
      sync_revision: 2,
      title: "Server",
    });
    const row = await offlineDb().todos.get([1, "c"]);
    if (!row) throw new Error("the row was stored");
    await offlineDb().todos.put({
      ...row,
      data: { ...row.data, title: "Mine" },
      syncStatus: "pending",
      pendingFields: ["title", ...otherPending],
    });
    const conflict: SyncConflict = {
      id: "1:todo:c:title",
      userId: 1,
      entityType: "todo",
      entityClientId: "c",
      serverId: 50,
      field: "title",
      baseValue: "Base",
      serverValue: "Server",
      localValue: "Mine",
      createdAt: "t",
    };
    await offlineDb().conflicts.put(conflict);
    return conflict;
  }

  it("'Use mine' queues the local value and keeps the row pending", async () => {
    await resolveConflict(await conflictOnTitle([]), "local");
    const [entry] = await readQueuedOperations(1);
    expect(entry).toMatchObject({
      operation: "update",
      serverId: 50,
      baseRevision: 2,
      patch: { title: "Mine" },
    });
    expect(await offlineDb().todos.get([1, "c"])).toMatchObject({
      syncStatus: "pending",
      pendingFields: ["title"],
      data: { title: "Mine" },
    });
    expect(await countConflicts(1)).toBe(0);
    expect(events).toEqual([{ userId: 1 }]);
  });

  it.each([
    ["no other pending field → synced", [], "synced"],
    ["another pending field → stays pending", ["due_date"], "pending"],
  ])("'Keep server' with %s", async (_name, other, status) => {
    await resolveConflict(await conflictOnTitle(other), "server");
    expect(await offlineDb().todos.get([1, "c"])).toMatchObject({
      syncStatus: status,
      pendingFields: other,
      data: { title: "Server" },
    });
    expect(await countPendingOperations(1)).toBe(0);
    expect(events).toEqual([]);
  });
});
