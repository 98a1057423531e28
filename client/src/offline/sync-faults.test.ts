// Faults of the offline layer found in review, each shown against the real stand-in service:
// devices that edit while a push is in flight, receive another account's answers or a broken
// answer, or overlap their pushes must neither lose a change nor invent a conflict.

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
  resolveConflict,
} from "./conflicts";
import { offlineDb } from "./database";
import { discardFailedOperation, listFailedOperations, retryFailedOperation } from "./failed";
import { bootstrapOfflineCache, pullChanges } from "./pull";
import { pushAndPull } from "./sync-pass";
import { pushOutbox, readQueuedOperations, type PushResponse } from "./push";
import { readOfflineTodoLists } from "./reads";
import { createOfflineTodo, deleteOfflineTodo, updateOfflineTodo } from "./repository";
import { updateOfflineProfile } from "./profile-repository";
import { isNetworkLikeFailure } from "../lib/api/network-failure";
import type { JsonObject } from "./types";

const ORIGIN = inject("serviceOrigin");
let account: Account;

beforeEach(async () => {
  account = await registerAccount(ORIGIN);
});

async function signedInDevice(owner: Account = account): Promise<Device> {
  const device = createDevice(owner);
  device.use();
  await bootstrapOfflineCache(owner.user);
  return device;
}

async function sync(device: Device, owner: Account = account) {
  device.use();
  await bootstrapOfflineCache(owner.user);
  await pushAndPull(owner.userId);
}

const serviceTodos = async (owner: Account = account) =>
  (await owner.request<{ todos: JsonObject[] }>("/sync/bootstrap")).todos.filter(
    (todo) => todo.deleted_at == null,
  );

const liveTitles = async (userId = account.userId) =>
  (await readOfflineTodoLists(userId)).active.map((todo) => todo.title).sort();

const rowOf = (clientId: unknown) => offlineDb().todos.get([account.userId, String(clientId)]);

/** A request function that runs `during` once, while the first push is on its way. */
function duringFirstPush(_device: Device, during: () => Promise<void>): ApiRequest {
  let done = false;
  return (async (path: string, init?: RequestInit) => {
    const answer = await account.request(path, init);
    if (path === "/sync/push" && !done) {
      done = true;
      await during();
    }
    return answer;
  }) as ApiRequest;
}

describe("queued edits of one device never conflict with each other", () => {
  it("a synced task renamed twice offline reaches the service with the newest title", async () => {
    const device = await signedInDevice();
    const { todo } = await createOfflineTodo(account.userId, { title: "A" });
    await pushAndPull(account.userId);
    device.online = false;
    await updateOfflineTodo(account.userId, todo.id as number, { title: "B" });
    await updateOfflineTodo(account.userId, todo.id as number, { title: "C" });
    device.online = true;
    await sync(device);
    expect(await countConflicts(account.userId)).toBe(0);
    expect((await serviceTodos()).map((t) => t.title)).toEqual(["C"]);
    expect(await rowOf(todo.client_id)).toMatchObject({ syncStatus: "synced", pendingFields: [] });
  });

  it("a create and two edits of its hashtags and title arrive without a conflict", async () => {
    const device = await signedInDevice();
    device.online = false;
    const { todo } = await createOfflineTodo(account.userId, { title: "A", hashtags: ["x"] });
    await updateOfflineTodo(account.userId, todo.id as number, { title: "B", hashtags: ["y"] });
    await updateOfflineTodo(account.userId, todo.id as number, { title: "C", hashtags: ["z"] });
    device.online = true;
    await sync(device);
    expect(await countConflicts(account.userId)).toBe(0);
    const [stored] = await serviceTodos();
    expect(stored).toMatchObject({
      title: "C",
      hashtags: [expect.objectContaining({ name: "z" })],
    });
  });

  it("a profile field changed again while its first change is in flight", async () => {
    const device = await signedInDevice();
    await updateOfflineProfile(account.userId, { display_name: "First" });
    device.request = duringFirstPush(device, async () => {
      await updateOfflineProfile(account.userId, { display_name: "Second" });
    });
    await pushOutbox(account.userId);
    device.request = account.request;
    await sync(device);
    expect(await countConflicts(account.userId)).toBe(0);
    const { user } = await account.request<{ user: JsonObject }>("/auth/me");
    expect(user.display_name).toBe("Second");
  });
});

describe("answers for another account", () => {
  it("a run whose answers come from another session touches nothing, here or there", async () => {
    const other = await registerAccount(ORIGIN);
    const device = await signedInDevice();
    const { todo: kept } = await createOfflineTodo(account.userId, { title: "Mine" });
    await pushAndPull(account.userId);
    await updateOfflineTodo(account.userId, kept.id as number, { title: "Mine, renamed" });
    await createOfflineTodo(account.userId, { title: "Queued create" });
    const profileBefore = await offlineDb().userProfiles.get(account.userId);
    const stateBefore = await offlineDb().syncState.get(account.userId);

    device.request = other.request; // another tab signed in as someone else
    await expect(bootstrapOfflineCache(account.user)).rejects.toThrow();
    await expect(pushOutbox(account.userId)).rejects.toThrow();
    await expect(pullChanges(account.userId)).rejects.toThrow();

    expect(await offlineDb().userProfiles.get(account.userId)).toEqual(profileBefore);
    expect(await offlineDb().syncState.get(account.userId)).toEqual(stateBefore);
    expect(await liveTitles()).toEqual(["Mine, renamed", "Queued create"]);
    expect(await countPendingOperations(account.userId)).toBe(2);
    expect(await serviceTodos(other)).toEqual([]);
    expect(await offlineDb().todos.where("userId").equals(other.userId).count()).toBe(0);
  });
});

describe("downloads never overwrite an unconfirmed change", () => {
  it("a task deleted offline stays deleted when a bootstrap arrives before the delete is sent", async () => {
    const device = await signedInDevice();
    const { todo } = await createOfflineTodo(account.userId, { title: "Delete me" });
    await pushAndPull(account.userId);
    device.online = false;
    await deleteOfflineTodo(account.userId, todo.id as number);
    device.online = true;
    await bootstrapOfflineCache(account.user);
    expect(await liveTitles()).toEqual([]);
    await pullChanges(account.userId);
    expect(await liveTitles()).toEqual([]);
    await pushAndPull(account.userId);
    expect(await serviceTodos()).toEqual([]);
  });
});

describe("answers that are not the contract's shape", () => {
  const broken: [string, unknown][] = [
    ["null", null],
    ["an HTML page", "<html><body>Sign in to the Wi-Fi</body></html>"],
    ["an empty object", {}],
  ];

  it.each(broken)(
    "a bootstrap answered with %s fails as a sync issue and changes nothing",
    async (_, body) => {
      const device = await signedInDevice();
      await createOfflineTodo(account.userId, { title: "Synced" });
      await pushAndPull(account.userId);
      const before = await offlineDb().syncState.get(account.userId);
      device.request = (async (path: string, init?: RequestInit) =>
        path === "/sync/bootstrap" ? body : account.request(path, init)) as ApiRequest;
      const failure = await bootstrapOfflineCache(account.user).catch((error: unknown) => error);
      expect(failure).toBeInstanceOf(Error);
      expect(isNetworkLikeFailure(failure)).toBe(false);
      expect(await liveTitles()).toEqual(["Synced"]);
      expect(await offlineDb().syncState.get(account.userId)).toEqual(before);
    },
  );

  it.each(broken)(
    "a push answered with %s fails as a sync issue and keeps the entry",
    async (_, body) => {
      const device = await signedInDevice();
      const before = await offlineDb().syncState.get(account.userId);
      await createOfflineTodo(account.userId, { title: "Waiting" });
      device.request = (async (path: string, init?: RequestInit) => {
        const answer = await account.request(path, init);
        return path === "/sync/push" ? body : answer;
      }) as ApiRequest;
      const failure = await pushOutbox(account.userId).catch((error: unknown) => error);
      expect(failure).toBeInstanceOf(Error);
      expect(isNetworkLikeFailure(failure)).toBe(false);
      expect(await countPendingOperations(account.userId)).toBe(1);
      expect(await offlineDb().syncState.get(account.userId)).toEqual(before);
    },
  );
});

describe("after a push settles exactly the unconfirmed fields stay pending", () => {
  async function conflictOnTitle() {
    const laptop = await signedInDevice();
    const { todo } = await createOfflineTodo(account.userId, { title: "Base" });
    await pushAndPull(account.userId);
    const phone = await signedInDevice();
    const id = (await readOfflineTodoLists(account.userId)).active[0]?.id as number;
    await updateOfflineTodo(account.userId, id, {
      title: "Phone",
      due_date: "2026-10-01",
    });
    laptop.use();
    await updateOfflineTodo(account.userId, todo.id as number, { title: "Laptop" });
    await sync(laptop);
    await sync(phone);
    return { phone, todo };
  }

  it("a conflict keeps only the conflicting field pending", async () => {
    const { todo, phone } = await conflictOnTitle();
    phone.use();
    expect(await rowOf(todo.client_id)).toMatchObject({
      pendingFields: ["title"],
      data: { title: "Phone", due_date: "2026-10-01" },
    });
    const [conflict] = await listConflicts(account.userId);
    if (!conflict) throw new Error("a conflict was recorded");
    await resolveConflict(conflict, "server");
    expect(await rowOf(todo.client_id)).toMatchObject({
      syncStatus: "synced",
      pendingFields: [],
      data: { title: "Laptop", due_date: "2026-10-01" },
    });
  });

  it("a result without a record settles the entry's fields; the next pull shows the service", async () => {
    const device = await signedInDevice();
    const { todo } = await createOfflineTodo(account.userId, { title: "Known" });
    await pushAndPull(account.userId);
    await updateOfflineTodo(account.userId, todo.id as number, { title: "Changed" });
    device.request = (async (path: string, init?: RequestInit) => {
      const answer = await account.request<PushResponse>(path, init);
      if (path !== "/sync/push") return answer;
      return { ...answer, results: answer.results.map(({ entity: _e, ...rest }) => rest) };
    }) as ApiRequest;
    await pushOutbox(account.userId);
    device.request = account.request;
    expect(await rowOf(todo.client_id)).toMatchObject({ syncStatus: "synced", pendingFields: [] });
    await sync(device);
    expect(await liveTitles()).toEqual(["Changed"]);
  });

  it("an applied edit keeps a later queued delete: the row stays a tombstone", async () => {
    const device = await signedInDevice();
    const { todo } = await createOfflineTodo(account.userId, { title: "Soon gone" });
    await pushAndPull(account.userId);
    await updateOfflineTodo(account.userId, todo.id as number, { title: "Renamed" });
    device.request = duringFirstPush(device, () =>
      deleteOfflineTodo(account.userId, todo.id as number),
    );
    await pushOutbox(account.userId);
    expect(await liveTitles()).toEqual([]);
    expect(await rowOf(todo.client_id)).toMatchObject({ pendingFields: ["deleted_at"] });
    device.request = account.request;
    await pushAndPull(account.userId);
    expect(await serviceTodos()).toEqual([]);
  });
});

describe("the change feed after a push", () => {
  it("still delivers what another device changed before the push", async () => {
    const laptop = await signedInDevice();
    await signedInDevice(); // the phone, now in use
    await createOfflineTodo(account.userId, { title: "From the phone" });
    await pushOutbox(account.userId);
    laptop.use();
    await createOfflineTodo(account.userId, { title: "From the laptop" });
    await pushOutbox(account.userId);
    await pullChanges(account.userId);
    expect(await liveTitles()).toEqual(["From the laptop", "From the phone"]);
  });
});

describe("local writes read their row in their transaction", () => {
  it("two concurrent edits of different fields both stay", async () => {
    await signedInDevice();
    const { todo } = await createOfflineTodo(account.userId, { title: "Base" });
    await pushAndPull(account.userId);
    await Promise.all([
      updateOfflineTodo(account.userId, todo.id as number, { title: "New title" }),
      updateOfflineTodo(account.userId, todo.id as number, { due_date: "2026-11-11" }),
      updateOfflineProfile(account.userId, { display_name: "Concurrent" }),
      updateOfflineProfile(account.userId, { "preferences.theme": "dark" }),
    ]);
    expect(await rowOf(todo.client_id)).toMatchObject({
      data: { title: "New title", due_date: "2026-11-11" },
      pendingFields: ["title", "due_date"],
    });
    expect((await offlineDb().userProfiles.get(account.userId))?.data).toMatchObject({
      display_name: "Concurrent",
      preferences: { theme: "dark" },
    });
    await pushAndPull(account.userId);
    expect((await serviceTodos())[0]).toMatchObject({ title: "New title", due_date: "2026-11-11" });
  });
});

describe("profile changes keep their order", () => {
  it("a change after a failed push is merged into the newest queued entry", async () => {
    const device = await signedInDevice();
    await updateOfflineProfile(account.userId, { display_name: "A" });
    device.request = (async (path: string, init?: RequestInit) => {
      if (path === "/sync/push") {
        await updateOfflineProfile(account.userId, { display_name: "B" });
        throw new TypeError("Failed to fetch");
      }
      return account.request(path, init);
    }) as ApiRequest;
    await expect(pushOutbox(account.userId)).rejects.toThrow();
    device.request = account.request;
    await updateOfflineProfile(account.userId, { display_name: "C" });
    await sync(device);
    const { user } = await account.request<{ user: JsonObject }>("/auth/me");
    expect(user.display_name).toBe("C");
    expect(await countConflicts(account.userId)).toBe(0);
    expect((await offlineDb().userProfiles.get(account.userId))?.data.display_name).toBe("C");
  });
});

describe("a profile change after a push whose answer was lost", () => {
  it("is not merged into the entry the service already applied", async () => {
    const device = await signedInDevice();
    await updateOfflineProfile(account.userId, { display_name: "First" });
    device.request = (async (path: string, init?: RequestInit) => {
      const answer = await account.request(path, init);
      if (path === "/sync/push") throw new TypeError("Failed to fetch");
      return answer;
    }) as ApiRequest;
    await expect(pushOutbox(account.userId)).rejects.toThrow();
    device.request = account.request;
    await updateOfflineProfile(account.userId, { display_name: "Second" });
    await sync(device);
    const { user } = await account.request<{ user: JsonObject }>("/auth/me");
    expect(user.display_name).toBe("Second");
    expect((await offlineDb().userProfiles.get(account.userId))?.data.display_name).toBe("Second");
  });
});

describe("rebasing after an update that changed nothing", () => {
  it("another device's change of a field is a conflict, not silently overwritten", async () => {
    const laptop = await signedInDevice();
    const { todo } = await createOfflineTodo(account.userId, { title: "Base" });
    await pushAndPull(account.userId);
    await signedInDevice(); // the phone, now in use
    const id = (await readOfflineTodoLists(account.userId)).active[0]?.id as number;
    await updateOfflineTodo(account.userId, id, { title: "Same", due_date: "2026-01-01" });
    await pushAndPull(account.userId);

    laptop.use();
    await updateOfflineTodo(account.userId, todo.id as number, { title: "Same" });
    laptop.request = duringFirstPush(laptop, async () => {
      await updateOfflineTodo(account.userId, todo.id as number, { due_date: "2026-02-02" });
    });
    await pushOutbox(account.userId);
    laptop.request = account.request;
    await pushAndPull(account.userId);
    expect(await listConflicts(account.userId)).toEqual([
      expect.objectContaining({
        field: "due_date",
        serverValue: "2026-01-01",
        localValue: "2026-02-02",
      }),
    ]);
    expect((await serviceTodos())[0]?.due_date).toBe("2026-01-01");
  });
});

describe("malformed service answers", () => {
  it.each([
    ["a cursor that does not advance", (after: number) => after],
    ["no cursor", () => undefined],
  ])("a feed page with more to come and %s fails instead of looping", async (_, cursorOf) => {
    const device = await signedInDevice();
    let pages = 0;
    device.request = (async (path: string) => {
      pages += 1;
      if (pages > 5) throw new Error("looping");
      const after = Number(new URL(path, "http://x").searchParams.get("after"));
      return { events: [], cursor: cursorOf(after), has_more: true };
    }) as ApiRequest;
    await expect(pullChanges(account.userId)).rejects.toThrow(/cursor/);
    expect(pages).toBe(1);
  });

  it("a null result is skipped and later pushes still work", async () => {
    const device = await signedInDevice();
    await createOfflineTodo(account.userId, { title: "One" });
    device.request = (async (path: string, init?: RequestInit) => {
      const answer = await account.request<PushResponse>(path, init);
      return path === "/sync/push" ? { ...answer, results: [null, ...answer.results] } : answer;
    }) as ApiRequest;
    await pushOutbox(account.userId);
    device.request = account.request;
    expect(await countPendingOperations(account.userId)).toBe(0);
    await createOfflineTodo(account.userId, { title: "Two" });
    await pushAndPull(account.userId);
    expect(await countPendingOperations(account.userId)).toBe(0);
  });

  it("records without a client id are not stored, and none collapse into one row", async () => {
    const device = await signedInDevice();
    device.request = (async (path: string, init?: RequestInit) => {
      const answer = await account.request<JsonObject>(path, init);
      if (path !== "/sync/bootstrap") return answer;
      const stray = { user_id: account.userId, sync_revision: 1, deleted_at: null };
      return {
        ...answer,
        todos: [
          { ...stray, id: 7, title: "x" },
          { ...stray, id: 8, title: "y" },
        ],
      };
    }) as ApiRequest;
    await bootstrapOfflineCache(account.user);
    expect(await offlineDb().todos.count()).toBe(0);
  });

  it("a feed record of another user aborts the page", async () => {
    const other = await registerAccount(ORIGIN);
    const device = await signedInDevice();
    device.request = (async (path: string, init?: RequestInit) => {
      if (!path.startsWith("/sync/changes")) return account.request(path, init);
      const entity = { id: 99, user_id: other.userId, client_id: "c-1", title: "Not yours" };
      return { events: [{ entity_type: "todo", entity }], cursor: 10_000, has_more: false };
    }) as ApiRequest;
    await expect(pullChanges(account.userId)).rejects.toThrow();
    expect(await offlineDb().todos.count()).toBe(0);
    expect((await offlineDb().syncState.get(account.userId))?.cursor).not.toBe(10_000);
  });
});

describe("overlapping pushes", () => {
  it("a push started while another is in flight sends nothing the first already sends", async () => {
    const device = await signedInDevice();
    const { todo } = await createOfflineTodo(account.userId, { title: "A" });
    await updateOfflineTodo(account.userId, todo.id as number, { title: "B" });
    const sent: string[] = [];
    let second: Promise<void> | null = null;
    device.request = (async (path: string, init?: RequestInit) => {
      if (path === "/sync/push") {
        const body = JSON.parse(String(init?.body)) as { operations: { operation_id: string }[] };
        sent.push(...body.operations.map((operation) => operation.operation_id));
        second ??= pushOutbox(account.userId);
      }
      return account.request(path, init);
    }) as ApiRequest;
    await pushOutbox(account.userId);
    await second;
    expect(sent).toHaveLength(2);
    expect(new Set(sent).size).toBe(2);
    expect(await countPendingOperations(account.userId)).toBe(0);
    expect(await readQueuedOperations(account.userId)).toEqual([]);
  });
});

describe("an operation the service refuses", () => {
  it("is set aside as failed while the rest syncs; it can be retried or discarded", async () => {
    await signedInDevice();
    await createOfflineTodo(account.userId, { title: "Fine" });
    const { todo: bad } = await createOfflineTodo(account.userId, { title: "Bad", owner_id: 5 });
    await updateOfflineTodo(account.userId, bad.id as number, { title: "Still bad" });
    await createOfflineTodo(account.userId, { title: "Also fine" });
    await pushAndPull(account.userId);
    expect((await serviceTodos()).map((t) => t.title).sort()).toEqual(["Also fine", "Fine"]);
    const failed = await listFailedOperations(account.userId);
    expect(failed).toEqual([
      expect.objectContaining({
        operation: "create",
        status: "failed",
        lastError: expect.any(String),
      }),
    ]);
    expect(await countPendingOperations(account.userId)).toBe(2);

    const [entry] = failed;
    if (!entry) throw new Error("an entry failed");
    await retryFailedOperation(entry);
    await pushAndPull(account.userId);
    expect(await listFailedOperations(account.userId)).toHaveLength(1);

    await discardFailedOperation(entry);
    expect(await countPendingOperations(account.userId)).toBe(0);
    expect(await liveTitles()).toEqual(["Also fine", "Fine"]);
  });
});
