// Sync scenarios against the real stand-in service: devices that edit offline, lose responses,
// push twice or receive half an answer must converge without losing a change.

import { beforeEach, describe, expect, inject, it } from "vitest";
import {
  createDevice,
  registerAccount,
  type Account,
  type Device,
} from "../../test/offline-device";
import type { ApiRequest } from "../lib/api/api-request";
import {
  countConflicts,
  countPendingOperations,
  listConflicts,
  readLastSyncAt,
  resolveConflict,
} from "./conflicts";
import { offlineDb } from "./database";
import { FAILED_SHARES_EVENT } from "./events";
import { bootstrapOfflineCache, pullChanges } from "./pull";
import { pushAndPull } from "./sync-pass";
import { pushOutbox, readQueuedOperations, type PushResponse } from "./push";
import { readOfflineTodoLists } from "./reads";
import {
  createOfflineLogItem,
  createOfflineTodo,
  deleteOfflineTodo,
  updateOfflineTodo,
} from "./repository";
import { updateOfflineProfile } from "./profile-repository";
import { readKnownProfileByUser } from "./snapshot-caches";
import type { JsonObject } from "./types";

const ORIGIN = inject("serviceOrigin");
let account: Account;

beforeEach(async () => {
  account = await registerAccount(ORIGIN);
});

/** A device of the account that has run its first sync. */
async function signedInDevice(): Promise<Device> {
  const device = createDevice(account);
  device.use();
  await bootstrapOfflineCache(account.user);
  return device;
}

async function sync(device: Device) {
  device.use();
  await bootstrapOfflineCache(account.user);
  await pushAndPull(account.userId);
}

async function titles(device: Device) {
  device.use();
  const lists = await readOfflineTodoLists(account.userId);
  return lists.active.map((todo) => todo.title).sort();
}

const serviceTodos = async () =>
  ((await account.request<{ todos: JsonObject[] }>("/sync/bootstrap")).todos ?? [])
    .filter((t) => t.deleted_at == null)
    .map((t) => t.title)
    .sort();

describe("one device", () => {
  it("a task created offline keeps its negative id through the push and is confirmed", async () => {
    const device = await signedInDevice();
    device.online = false;
    const { todo } = await createOfflineTodo(account.userId, { title: "Offline task" });
    await pushOutbox(account.userId); // no network: nothing happens, nothing is lost
    expect(await countPendingOperations(account.userId)).toBe(1);

    device.online = true;
    await pushAndPull(account.userId);
    expect(await countPendingOperations(account.userId)).toBe(0);
    const row = await offlineDb().todos.get([account.userId, String(todo.client_id)]);
    expect(row).toMatchObject({
      syncStatus: "synced",
      pendingFields: [],
      localId: todo.id,
      revision: 1,
    });
    expect(row?.serverId).toBeGreaterThan(0);
    const { todo: renamed } = await updateOfflineTodo(account.userId, todo.id as number, {
      title: "Renamed",
    });
    expect(renamed.id).toBe(row?.serverId);
    await pushAndPull(account.userId);
    expect(await serviceTodos()).toEqual(["Renamed"]);
    expect(await readLastSyncAt(account.userId)).toEqual(expect.any(String));
  });

  it("a create, two edits and a delete reach the service as a create and a delete", async () => {
    const device = await signedInDevice();
    const sent: string[][] = [];
    device.request = (async (path: string, init?: RequestInit) => {
      if (path === "/sync/push") {
        const body = JSON.parse(String(init?.body)) as { operations: { operation: string }[] };
        sent.push(body.operations.map((operation) => operation.operation));
      }
      return account.request(path, init);
    }) as ApiRequest;
    const { todo } = await createOfflineTodo(account.userId, { title: "Short-lived" });
    await updateOfflineTodo(account.userId, todo.id as number, { title: "B" });
    await updateOfflineTodo(account.userId, todo.id as number, { title: "C" });
    await deleteOfflineTodo(account.userId, todo.id as number);
    await pushAndPull(account.userId);
    expect(sent).toEqual([["create", "delete"]]);
    expect(await countPendingOperations(account.userId)).toBe(0);
    expect(await serviceTodos()).toEqual([]);
  });

  it("a lost response: the push is sent again and the service makes nothing twice", async () => {
    const device = await signedInDevice();
    await createOfflineTodo(account.userId, { title: "Once" });
    await createOfflineLogItem(account.userId, { title: "Logged once" });
    device.request = (async (path: string, init?: RequestInit) => {
      const answer = await account.request(path, init);
      if (path === "/sync/push") throw new TypeError("Failed to fetch");
      return answer;
    }) as ApiRequest;
    await expect(pushOutbox(account.userId)).rejects.toMatchObject({
      phase: "push outbox: send queued operations",
      name: "TypeError",
    });
    expect(await countPendingOperations(account.userId)).toBe(2);

    device.request = account.request;
    await pushAndPull(account.userId);
    expect(await countPendingOperations(account.userId)).toBe(0);
    expect(await serviceTodos()).toEqual(["Once"]);
    const boot = await account.request<{ log_items: unknown[] }>("/sync/bootstrap");
    expect(boot.log_items).toHaveLength(1);
    expect(await titles(device)).toEqual(["Once"]);
  });

  it("a duplicate push (two overlapping runs) applies every operation once", async () => {
    await signedInDevice();
    for (const title of ["One", "Two", "Three"]) await createOfflineTodo(account.userId, { title });
    await Promise.all([pushOutbox(account.userId), pushOutbox(account.userId)]);
    await pullChanges(account.userId);
    expect(await countPendingOperations(account.userId)).toBe(0);
    expect(await serviceTodos()).toEqual(["One", "Three", "Two"]);
    expect(
      (await offlineDb().todos.toArray()).filter((row) => row.deletedAt === null),
    ).toHaveLength(3);
  });

  it("a response missing one result leaves exactly that entry queued", async () => {
    const device = await signedInDevice();
    await createOfflineTodo(account.userId, { title: "Answered" });
    await createOfflineTodo(account.userId, { title: "Unanswered" });
    const [, missing] = await readQueuedOperations(account.userId);
    device.request = (async (path: string, init?: RequestInit) => {
      const answer = await account.request<PushResponse>(path, init);
      if (path !== "/sync/push") return answer;
      return {
        ...answer,
        results: answer.results.filter((r) => r.operation_id !== missing?.operationId),
      };
    }) as ApiRequest;
    await pushOutbox(account.userId);
    const queued = await readQueuedOperations(account.userId);
    expect(queued.map((entry) => entry.operationId)).toEqual([missing?.operationId]);
    device.request = account.request;
    await pushAndPull(account.userId);
    expect(await countPendingOperations(account.userId)).toBe(0);
    expect(await serviceTodos()).toEqual(["Answered", "Unanswered"]);
  });

  it("an operation the service refuses stays queued, set aside as failed", async () => {
    await signedInDevice();
    await createOfflineTodo(account.userId, { title: "Bad", owner_id: 5 });
    await pushOutbox(account.userId);
    expect(await countPendingOperations(account.userId)).toBe(1);
    expect(await readQueuedOperations(account.userId)).toEqual([
      expect.objectContaining({ status: "failed", lastError: expect.stringContaining("owner_id") }),
    ]);
    expect(await serviceTodos()).toEqual([]);
  });
  it("an edit made while its create is in flight is sent without a base and still applies", async () => {
    const device = await signedInDevice();
    const { todo } = await createOfflineTodo(account.userId, { title: "First" });
    let edited = false;
    device.request = (async (path: string, init?: RequestInit) => {
      const answer = await account.request(path, init);
      if (path === "/sync/push" && !edited) {
        edited = true;
        await updateOfflineTodo(account.userId, todo.id as number, { title: "Second" });
      }
      return answer;
    }) as ApiRequest;
    await pushOutbox(account.userId);
    const [queued] = await readQueuedOperations(account.userId);
    expect(queued).toMatchObject({
      operation: "update",
      serverId: null,
      baseRevision: 0,
      baseSnapshot: null,
    });
    await pushAndPull(account.userId);
    expect(await serviceTodos()).toEqual(["Second"]);
    expect(await countPendingOperations(account.userId)).toBe(0);
  });

  it("ticked and unticked while the tick is in flight: the untick applies, no conflict", async () => {
    const device = await signedInDevice();
    const { todo } = await createOfflineTodo(account.userId, { title: "Water the plants" });
    await pushAndPull(account.userId);
    await updateOfflineTodo(account.userId, todo.id as number, { is_completed: true });
    let unticked = false;
    device.request = (async (path: string, init?: RequestInit) => {
      const answer = await account.request(path, init);
      if (path === "/sync/push" && !unticked) {
        unticked = true;
        await updateOfflineTodo(account.userId, todo.id as number, { is_completed: false });
      }
      return answer;
    }) as ApiRequest;
    await pushOutbox(account.userId);
    await pushAndPull(account.userId);
    expect(await countConflicts(account.userId)).toBe(0);
    expect(await countPendingOperations(account.userId)).toBe(0);
    const { todos } = await account.request<{ todos: JsonObject[] }>("/sync/bootstrap");
    expect(todos?.map((t) => t.is_completed)).toEqual([false]);
  });

  it("a profile change made while a push is in flight is not merged into the entry being sent", async () => {
    const device = await signedInDevice();
    await updateOfflineProfile(account.userId, { display_name: "First" });
    let changed = false;
    device.request = (async (path: string, init?: RequestInit) => {
      if (path === "/sync/push" && !changed) {
        changed = true;
        await updateOfflineProfile(account.userId, { "preferences.communities_label": "teams" });
      }
      return account.request(path, init);
    }) as ApiRequest;
    await pushOutbox(account.userId);
    const [queued] = await readQueuedOperations(account.userId);
    expect(queued?.patch).toEqual({ "preferences.communities_label": "teams" });
    await pushAndPull(account.userId);
    const { user } = await account.request<{ user: JsonObject }>("/auth/me");
    expect(user).toMatchObject({
      display_name: "First",
      preferences: { communities_label: "teams" },
    });
  });

  it("names the people a task could not be shared with", async () => {
    const friend = await registerAccount(ORIGIN);
    // The user lets the friend share with them (so they know of each other); the friend has not
    // returned the favour.
    await fetch(`${ORIGIN}/app/api/__test/share-permission`, {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: JSON.stringify({ user_id: account.userId, sharer_id: friend.userId }),
    });
    await signedInDevice(); // a device of the account, synced once
    await offlineDb().suggestionLists.put({
      userId: account.userId,
      kind: "shareable_friends",
      data: [{ id: friend.userId, display_name: "Friend" }],
      cachedAt: "t",
    });
    const seen: unknown[] = [];
    const target = new EventTarget();
    target.addEventListener(FAILED_SHARES_EVENT, (event) =>
      seen.push((event as CustomEvent).detail),
    );
    (globalThis as { window?: EventTarget }).window = target;
    try {
      await createOfflineTodo(account.userId, { title: "Together", mentions: [friend.userId] });
      await pushOutbox(account.userId);
    } finally {
      delete (globalThis as { window?: EventTarget }).window;
    }
    // Named without the e-mail address: the friend set no display name.
    expect(seen).toEqual([
      { userId: account.userId, names: [`@${String(friend.user.profile_id)}`] },
    ]);
    expect((await readOfflineTodoLists(account.userId)).active[0]?.mentions).toEqual([]);
  });
});

describe("two devices of one user", () => {
  it("edit the same task offline: other fields merge, the same field becomes a conflict, nothing is lost", async () => {
    const laptop = await signedInDevice();
    const { todo } = await createOfflineTodo(account.userId, { title: "Plan trip" });
    await pushAndPull(account.userId);
    const phone = await signedInDevice();
    expect(await titles(phone)).toEqual(["Plan trip"]);

    laptop.use();
    laptop.online = false;
    await updateOfflineTodo(account.userId, todo.id as number, { title: "Plan trip to Rome" });
    phone.use();
    phone.online = false;
    const serverId = (await readOfflineTodoLists(account.userId)).active[0]?.id as number;
    await updateOfflineTodo(account.userId, serverId, {
      title: "Plan trip to Oslo",
      due_date: "2026-09-01",
    });

    laptop.online = true;
    phone.online = true;
    await sync(laptop);
    await sync(phone);
    phone.use();
    const conflicts = await listConflicts(account.userId);
    expect(conflicts).toEqual([
      expect.objectContaining({
        field: "title",
        serverValue: "Plan trip to Rome",
        localValue: "Plan trip to Oslo",
        baseValue: "Plan trip",
      }),
    ]);
    const [phoneTask] = (await readOfflineTodoLists(account.userId)).active;
    expect(phoneTask).toMatchObject({
      title: "Plan trip to Oslo",
      due_date: "2026-09-01",
      syncStatus: "pending",
    });

    // The phone's user keeps their own title; after the next syncs both devices agree.
    const [conflict] = conflicts;
    if (!conflict) throw new Error("a conflict was recorded");
    await resolveConflict(conflict, "local");
    await sync(phone);
    await sync(laptop);
    await sync(phone);
    for (const device of [laptop, phone]) {
      device.use();
      expect(await countConflicts(account.userId)).toBe(0);
      expect(await countPendingOperations(account.userId)).toBe(0);
      expect((await readOfflineTodoLists(account.userId)).active).toEqual([
        expect.objectContaining({
          title: "Plan trip to Oslo",
          due_date: "2026-09-01",
          syncStatus: "synced",
        }),
      ]);
    }
  });

  it("'Keep server' settles the conflict on the other device's value", async () => {
    const laptop = await signedInDevice();
    await createOfflineTodo(account.userId, { title: "Base" });
    await pushAndPull(account.userId);
    const phone = await signedInDevice();
    const id = (await readOfflineTodoLists(account.userId)).active[0]?.id as number;
    await updateOfflineTodo(account.userId, id, { title: "Phone" });
    laptop.use();
    await updateOfflineTodo(account.userId, id, { title: "Laptop" });
    await sync(laptop);
    await sync(phone);
    phone.use();
    const [conflict] = await listConflicts(account.userId);
    if (!conflict) throw new Error("a conflict was recorded");
    await resolveConflict(conflict, "server");
    expect(await countPendingOperations(account.userId)).toBe(0);
    expect((await readOfflineTodoLists(account.userId)).active[0]).toMatchObject({
      title: "Laptop",
      syncStatus: "synced",
    });
  });

  it("a task deleted on one device becomes a tombstone on the other at its next bootstrap", async () => {
    const laptop = await signedInDevice();
    const { todo } = await createOfflineTodo(account.userId, { title: "Gone soon" });
    await createOfflineTodo(account.userId, { title: "Stays" });
    await pushAndPull(account.userId);
    const phone = await signedInDevice();
    phone.online = false;
    const { todo: offlineOnly } = await createOfflineTodo(account.userId, { title: "Phone draft" });
    laptop.use();
    await deleteOfflineTodo(account.userId, todo.id as number);
    await pushOutbox(account.userId);

    phone.online = true;
    phone.use();
    await bootstrapOfflineCache(account.user);
    const row = await offlineDb().todos.get([account.userId, String(todo.client_id)]);
    expect(row).toMatchObject({ syncStatus: "synced", pendingFields: [] });
    expect(row?.deletedAt).toEqual(expect.any(String));
    expect(await titles(phone)).toEqual(["Phone draft", "Stays"]);
    expect(
      (await offlineDb().todos.get([account.userId, String(offlineOnly.client_id)]))?.syncStatus,
    ).toBe("pending");
    await pushAndPull(account.userId);
    expect(await serviceTodos()).toEqual(["Phone draft", "Stays"]);
  });

  it("a bootstrap keeps an unsent local title and takes every other field from the service", async () => {
    const laptop = await signedInDevice();
    await createOfflineTodo(account.userId, { title: "Shared base" });
    await pushAndPull(account.userId);
    const phone = await signedInDevice();
    const id = (await readOfflineTodoLists(account.userId)).active[0]?.id as number;
    phone.online = false;
    await updateOfflineTodo(account.userId, id, { title: "Unsent title" });
    laptop.use();
    await updateOfflineTodo(account.userId, id, { due_date: "2026-12-24" });
    await pushOutbox(account.userId);
    phone.online = true;
    phone.use();
    await bootstrapOfflineCache(account.user);
    expect((await readOfflineTodoLists(account.userId)).active[0]).toMatchObject({
      title: "Unsent title",
      due_date: "2026-12-24",
      syncStatus: "pending",
      pendingFields: ["title"],
    });
  });

  it("profile changes made offline travel as one operation and reach the other device", async () => {
    const laptop = await signedInDevice();
    laptop.online = false;
    await updateOfflineProfile(account.userId, { display_name: "Ann" });
    await updateOfflineProfile(account.userId, { "preferences.communities_label": "teams" });
    await updateOfflineProfile(account.userId, { "preferences.week_start_day": "monday" });
    expect(await countPendingOperations(account.userId)).toBe(1);
    laptop.online = true;
    await sync(laptop);
    expect(await countPendingOperations(account.userId)).toBe(0);
    await signedInDevice(); // the phone, now in use
    const row = await offlineDb().userProfiles.get(account.userId);
    expect(row).toMatchObject({
      syncStatus: "synced",
      data: {
        display_name: "Ann",
        preferences: { communities_label: "teams", week_start_day: "monday" },
      },
    });
  });
});

describe("bootstrap and feed", () => {
  it("after a bootstrap whose profiles lack the user's own, the known profile is gone", async () => {
    const device = await signedInDevice();
    expect(await readKnownProfileByUser(account.userId, account.userId)).not.toBeNull();
    device.request = (async (path: string, init?: RequestInit) => {
      const answer = await account.request<JsonObject>(path, init);
      return path === "/sync/bootstrap" ? { ...answer, people: { profiles: [] } } : answer;
    }) as ApiRequest;
    await bootstrapOfflineCache(account.user);
    expect(await readKnownProfileByUser(account.userId, account.userId)).toBeNull();
  });

  it("a feed of 1,234 changes comes in three pages, each committed before the next is fetched", async () => {
    const other = createDevice(account);
    other.use();
    const operations = Array.from({ length: 1234 }, (_, index) => ({
      operation_id: crypto.randomUUID(),
      entity_type: "todo",
      operation: "create",
      entity_client_id: crypto.randomUUID(),
      server_id: null,
      base_revision: null,
      base_snapshot: null,
      patch: { title: `Task ${index}` },
    }));
    const pushed = await account.request<PushResponse>("/sync/push", {
      method: "POST",
      body: JSON.stringify({ operations }),
    });

    const device = createDevice(account);
    device.use();
    const fetched: { after: string | null; storedCursor: number | undefined }[] = [];
    device.request = (async (path: string, init?: RequestInit) => {
      if (path.startsWith("/sync/changes")) {
        const stored = await offlineDb().syncState.get(account.userId);
        fetched.push({
          after: new URL(path, "http://x").searchParams.get("after"),
          storedCursor: stored?.cursor,
        });
        expect(new URL(path, "http://x").searchParams.get("limit")).toBe("500");
      }
      return account.request(path, init);
    }) as ApiRequest;
    await pullChanges(account.userId);
    expect(fetched).toHaveLength(3);
    expect(fetched[0]).toEqual({ after: "0", storedCursor: undefined });
    expect(Number(fetched[1]?.after)).toBe(fetched[1]?.storedCursor);
    expect(Number(fetched[2]?.after)).toBe(fetched[2]?.storedCursor);
    expect((await offlineDb().syncState.get(account.userId))?.cursor).toBe(pushed.cursor);
    expect((await readOfflineTodoLists(account.userId)).active).toHaveLength(1234);
  });

  it("a failing page keeps the pages before it, and the next pull continues from there", async () => {
    await signedInDevice(); // a device of the account, synced once
    for (let index = 0; index < 3; index += 1)
      await createOfflineTodo(account.userId, { title: `P${index}` });
    await pushOutbox(account.userId);
    const fresh = createDevice(account);
    fresh.use();
    let calls = 0;
    fresh.request = (async (path: string, init?: RequestInit) => {
      if (path.startsWith("/sync/changes")) {
        calls += 1;
        if (calls === 2) throw new TypeError("Failed to fetch");
        return account.request(path.replace("limit=500", "limit=2"), init);
      }
      return account.request(path, init);
    }) as ApiRequest;
    await expect(pullChanges(account.userId)).rejects.toMatchObject({
      phase: "pull changes: fetch server changes",
    });
    expect((await readOfflineTodoLists(account.userId)).active).toHaveLength(2);
    await pullChanges(account.userId);
    expect((await readOfflineTodoLists(account.userId)).active).toHaveLength(3);
  });

  it("a bootstrap with a lower cursor lowers the stored one; no network touches nothing", async () => {
    const device = await signedInDevice();
    await offlineDb().syncState.put({ userId: account.userId, cursor: 999_999 });
    await bootstrapOfflineCache(account.user);
    expect((await offlineDb().syncState.get(account.userId))?.cursor).toBeLessThan(999_999);
    device.online = false;
    await offlineDb().syncState.put({ userId: account.userId, cursor: 5 });
    await bootstrapOfflineCache(account.user);
    await pullChanges(account.userId);
    expect(await offlineDb().syncState.get(account.userId)).toEqual({
      userId: account.userId,
      cursor: 5,
    });
  });
});
