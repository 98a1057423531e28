// Figures of the offline data layer in Chromium: the bootstrap of 5,000 tasks and 5,000 log
// items, a change feed of 10,000 changes, a push of 1,000 queued operations and the task list
// read over 10,000 rows. Printed for `make bench`; budgets on this machine are 2 s for the
// bootstrap and 150 ms for the list read, but nothing here asserts them.

import { test, type APIRequestContext, type Browser, type Page } from "@playwright/test";
import { randomUUID } from "node:crypto";
import { createOperation } from "../support/push-operations";
import { createAccount } from "../web/accounts";
import { offlineHarness } from "../web/offline/harness";

const PASSWORD = "long enough";

type Offline = Record<string, (...args: unknown[]) => Promise<unknown>>;
declare global {
  interface Window {
    quorvelOffline: Offline;
  }
}

function creates(entityType: string, count: number, prefix: string) {
  return Array.from({ length: count }, (_, index) =>
    createOperation({ title: `${prefix} ${index}`, hashtags: [`tag${index % 20}`] }, entityType),
  );
}

/** A signed-in page of a new account whose service already holds the given records. */
async function accountPage(browser: Browser, request: APIRequestContext, seed: object[][]) {
  const email = `bench-${Date.now()}-${randomUUID().slice(0, 8)}@example.test`;
  await createAccount(request, { email, password: PASSWORD });
  const context = await browser.newContext();
  await context.request.post("/app/api/auth/login", { data: { email, password: PASSWORD } });
  for (const operations of seed) {
    const answer = await context.request.post("/app/api/sync/push", { data: { operations } });
    if (!answer.ok()) throw new Error(`seeding failed: ${answer.status()}`);
  }
  const page = await context.newPage();
  await page.goto("/app/api/health");
  await page.addScriptTag({ content: await offlineHarness() });
  return page;
}

/** The step's whole time and the part of it spent waiting for the service (request, transfer
 * and JSON parsing); the rest is the local store's work. */
const timed = (page: Page, step: string) =>
  page.evaluate(async (name) => {
    const offline = window.quorvelOffline;
    const request = offline.request as (path: string, init?: RequestInit) => Promise<unknown>;
    const { user } = (await request("/auth/me")) as { user: { id: number } };
    let service = 0;
    const timedRequest = async (path: string, init?: RequestInit) => {
      const started = performance.now();
      try {
        return await request(path, init);
      } finally {
        service += performance.now() - started;
      }
    };
    await offline.setSyncRequest(timedRequest);
    const started = performance.now();
    try {
      if (name === "bootstrap") await offline.bootstrapOfflineCache(user);
      else if (name === "pull") await offline.pullChanges(user.id);
      else if (name === "push") await offline.pushOutbox(user.id);
      return { total: performance.now() - started, service };
    } finally {
      await offline.setSyncRequest(request);
    }
  }, step);

const print = (label: string, ms: number) => console.log(`${label.padEnd(48)} ${ms.toFixed(0)} ms`);

function printSplit(label: string, { total, service }: { total: number; service: number }) {
  print(label, total);
  print("  of which service (request + JSON)", service);
  print("  of which local store", total - service);
}

test("offline data layer", async ({ browser, request }) => {
  test.skip(!process.env.QUORVEL_BENCH, "figures are taken by `make bench` only");
  const first = await accountPage(browser, request, [
    creates("todo", 5000, "Task"),
    creates("log_item", 5000, "Entry"),
  ]);
  printSplit("bootstrap: 5,000 tasks + 5,000 log items", await timed(first, "bootstrap"));
  printSplit("bootstrap again, nothing changed", await timed(first, "bootstrap"));

  const second = await accountPage(browser, request, [
    creates("todo", 5000, "Task"),
    creates("todo", 5000, "More"),
  ]);
  printSplit("change feed: 10,000 changes (20 pages)", await timed(second, "pull"));

  // The first read fills the in-memory copy of the rows; later ones use it, and a change made
  // on the device is applied to it.
  const reads = await second.evaluate(async () => {
    const offline = window.quorvelOffline;
    const { user } = (await offline.request("/auth/me")) as { user: { id: number } };
    const read = async () => {
      const started = performance.now();
      const lists = (await offline.readOfflineTodoLists(user.id)) as { active: { id: number }[] };
      return { ms: performance.now() - started, first: lists.active[0]?.id };
    };
    const cold = await read();
    const warm: number[] = [];
    for (let run = 0; run < 5; run += 1) warm.push((await read()).ms);
    await offline.updateOfflineTodo(user.id, cold.first, { title: "Changed" });
    const afterChange = await read();
    return {
      cold: cold.ms,
      warm: warm.sort((a, b) => a - b)[2] ?? NaN,
      afterChange: afterChange.ms,
    };
  });
  print("readOfflineTodoLists over 10,000 rows: first", reads.cold);
  print("  then (median of 5)", reads.warm);
  print("  after one change on the device", reads.afterChange);

  await second.evaluate(async () => {
    const offline = window.quorvelOffline;
    const { user } = (await offline.request("/auth/me")) as { user: { id: number } };
    for (let index = 0; index < 1000; index += 1) {
      await offline.createOfflineTodo(user.id, { title: `Queued ${index}` });
    }
  });
  printSplit("push: 1,000 queued operations", await timed(second, "push"));
});
