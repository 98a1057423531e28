// Figures of the offline data layer in Chromium: the bootstrap of 5,000 tasks and 5,000 log
// items, a change feed of 10,000 changes, a push of 1,000 queued operations and the task list
// read over 10,000 rows. Printed for `make bench`; budgets on this machine are 2 s for the
// bootstrap and 150 ms for the list read, but nothing here asserts them.

import { test, type APIRequestContext, type Browser, type Page } from "@playwright/test";
import { randomUUID } from "node:crypto";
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
  return Array.from({ length: count }, (_, index) => ({
    operation_id: randomUUID(),
    entity_type: entityType,
    operation: "create",
    entity_client_id: randomUUID(),
    server_id: null,
    base_revision: null,
    base_snapshot: null,
    patch: { title: `${prefix} ${index}`, hashtags: [`tag${index % 20}`] },
  }));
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

const timed = (page: Page, step: string) =>
  page.evaluate(async (name) => {
    const offline = window.quorvelOffline;
    const { user } = (await offline.request("/auth/me")) as { user: { id: number } };
    const started = performance.now();
    if (name === "bootstrap") await offline.bootstrapOfflineCache(user);
    else if (name === "pull") await offline.pullChanges(user.id);
    else if (name === "push") await offline.pushOutbox(user.id);
    return performance.now() - started;
  }, step);

const print = (label: string, ms: number) => console.log(`${label.padEnd(48)} ${ms.toFixed(0)} ms`);

test("offline data layer", async ({ browser, request }) => {
  test.skip(!process.env.QUORVEL_BENCH, "figures are taken by `make bench` only");
  const first = await accountPage(browser, request, [
    creates("todo", 5000, "Task"),
    creates("log_item", 5000, "Entry"),
  ]);
  print("bootstrap: 5,000 tasks + 5,000 log items", await timed(first, "bootstrap"));

  const second = await accountPage(browser, request, [
    creates("todo", 5000, "Task"),
    creates("todo", 5000, "More"),
  ]);
  print("change feed: 10,000 changes (20 pages)", await timed(second, "pull"));

  const reads = await second.evaluate(async () => {
    const offline = window.quorvelOffline;
    const { user } = (await offline.request("/auth/me")) as { user: { id: number } };
    const runs: number[] = [];
    for (let run = 0; run < 5; run += 1) {
      const started = performance.now();
      await offline.readOfflineTodoLists(user.id);
      runs.push(performance.now() - started);
    }
    return runs.sort((a, b) => a - b);
  });
  print("readOfflineTodoLists over 10,000 rows (median)", reads[2] ?? NaN);

  await second.evaluate(async () => {
    const offline = window.quorvelOffline;
    const { user } = (await offline.request("/auth/me")) as { user: { id: number } };
    for (let index = 0; index < 1000; index += 1) {
      await offline.createOfflineTodo(user.id, { title: `Queued ${index}` });
    }
  });
  print("push: 1,000 queued operations", await timed(second, "push"));
});
