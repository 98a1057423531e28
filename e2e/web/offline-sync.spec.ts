// The offline data layer in real Chromium: an older database is repaired in place, and two
// browser contexts as two devices of one user edit the same task offline and converge.

import { expect, test, type BrowserContext, type Page } from "@playwright/test";
import { createAccount } from "./accounts";
import { offlineHarness } from "./offline/harness";

const PASSWORD = "long enough";
let serial = 0;

/** A page of the service's origin with the offline layer loaded (no app screens involved). */
async function devicePage(context: BrowserContext): Promise<Page> {
  const page = await context.newPage();
  await page.goto("/app/api/health");
  await page.addScriptTag({ content: await offlineHarness() });
  return page;
}

type Offline = Record<string, (...args: unknown[]) => Promise<unknown>>;
declare global {
  interface Window {
    quorvelOffline: Offline;
  }
}

test("a database left by an older client gains the missing stores and indexes and keeps its rows", async ({
  context,
}) => {
  const page = await devicePage(context);
  const result = await page.evaluate(async () => {
    await new Promise<void>((resolve, reject) => {
      const request = indexedDB.open("quorvel-offline", 30);
      request.onupgradeneeded = () => {
        const db = request.result;
        db.createObjectStore("meta", { keyPath: "key" }).put({ key: "lastUserId", value: 41 });
        const todos = db.createObjectStore("todos", { keyPath: ["userId", "clientId"] });
        todos.createIndex("userId", "userId");
        todos.put({
          userId: 41,
          clientId: "kept",
          serverId: 7,
          localId: 7,
          data: { title: "From the old client" },
          revision: 1,
          lastSyncedSnapshot: null,
          syncStatus: "synced",
          pendingFields: [],
          deletedAt: null,
        });
        db.createObjectStore("focusGoals", { keyPath: ["userId", "scope", "id"] });
      };
      request.onsuccess = () => {
        request.result.close();
        resolve();
      };
      request.onerror = () => reject(request.error);
    });
    const offline = window.quorvelOffline;
    const before = await offline.inspectOfflineDatabase();
    await offline.ensureOfflineDatabase();
    const after = await offline.inspectOfflineDatabase();
    const lists = await offline.readOfflineTodoLists(41);
    return { before, after, lists };
  });
  expect(result.before).toMatchObject({
    rawVersion: 30,
    missingIndexes: { todos: ["serverId", "localId", "syncStatus", "deletedAt"] },
  });
  expect((result.before as { missingStores: string[] }).missingStores).toContain("activityLogs");
  expect(result.after).toMatchObject({ missingStores: [], missingIndexes: {}, ostraVersion: 9 });
  expect((result.after as { presentStores: string[] }).presentStores).toHaveLength(16);
  expect((result.lists as { active: { title: string }[] }).active.map((t) => t.title)).toEqual([
    "From the old client",
  ]);
});

test("two devices edit the same task offline; on reconnecting the conflict appears and nothing is lost", async ({
  browser,
  request,
}) => {
  const email = `offline-e2e-${Date.now()}-${++serial}@example.test`;
  await createAccount(request, { email, password: PASSWORD });
  const devices: Page[] = [];
  const contexts: BrowserContext[] = [];
  for (let index = 0; index < 2; index += 1) {
    const context = await browser.newContext();
    const login = await context.request.post("/app/api/auth/login", {
      data: { email, password: PASSWORD },
    });
    expect(login.status()).toBe(200);
    contexts.push(context);
    devices.push(await devicePage(context));
  }
  const [laptop, phone] = devices as [Page, Page];
  const [laptopContext, phoneContext] = contexts as [BrowserContext, BrowserContext];

  const sync = (page: Page) =>
    page.evaluate(async () => {
      const offline = window.quorvelOffline;
      const { user: me } = (await offline.request("/auth/me")) as { user: { id: number } };
      await offline.bootstrapOfflineCache(me);
      await offline.pushAndPull(me.id);
      const lists = (await offline.readOfflineTodoLists(me.id)) as {
        active: Record<string, unknown>[];
      };
      return {
        userId: me.id,
        titles: lists.active.map((todo) => todo.title).sort(),
        active: lists.active,
        conflicts: await offline.listConflicts(me.id),
        pending: await offline.countPendingOperations(me.id),
      };
    });

  const first = await laptop.evaluate(async () => {
    const offline = window.quorvelOffline;
    const { user: me } = (await offline.request("/auth/me")) as { user: { id: number } };
    await offline.bootstrapOfflineCache(me);
    await offline.createOfflineTodo(me.id, { title: "Plan trip" });
    await offline.pushAndPull(me.id);
    return me.id;
  });
  expect((await sync(phone)).titles).toEqual(["Plan trip"]);
  const userId = first;

  await laptopContext.setOffline(true);
  await phoneContext.setOffline(true);
  const editOffline = (page: Page, title: string, extra: string) =>
    page.evaluate(
      async ([id, newTitle, newTask]) => {
        const offline = window.quorvelOffline;
        const lists = (await offline.readOfflineTodoLists(id)) as { active: { id: number }[] };
        await offline.updateOfflineTodo(id, lists.active[0]?.id, { title: newTitle });
        await offline.createOfflineTodo(id, { title: newTask });
        await offline.pushOutbox(id); // offline: returns at once, everything stays queued
        return { online: navigator.onLine, pending: await offline.countPendingOperations(id) };
      },
      [userId, title, extra] as const,
    );
  expect(await editOffline(laptop, "Plan trip to Rome", "Laptop note")).toEqual({
    online: false,
    pending: 2,
  });
  expect(await editOffline(phone, "Plan trip to Oslo", "Phone note")).toEqual({
    online: false,
    pending: 2,
  });

  await laptopContext.setOffline(false);
  await phoneContext.setOffline(false);
  const laptopAfter = await sync(laptop);
  const phoneAfter = await sync(phone);
  expect(laptopAfter.conflicts).toEqual([]);
  expect(phoneAfter.conflicts).toEqual([
    expect.objectContaining({
      field: "title",
      serverValue: "Plan trip to Rome",
      localValue: "Plan trip to Oslo",
    }),
  ]);
  expect(phoneAfter.titles).toEqual(["Laptop note", "Phone note", "Plan trip to Oslo"]);
  const laptopFinal = await sync(laptop);
  expect(laptopFinal.titles).toEqual(["Laptop note", "Phone note", "Plan trip to Rome"]);
  expect(laptopFinal.pending).toBe(0);

  for (const context of contexts) await context.close();
});
