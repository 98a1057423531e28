// Start to first task row in the desktop shell with 5,000 tasks in the local store: with the
// service running and with it stopped, several runs each, printed for `make bench` (budget on
// this machine: 1 s for both; nothing here asserts it). The figure is the page's own
// user-timing mark, counted from the page's start.

import { request, test } from "@playwright/test";
import { randomUUID } from "node:crypto";
import { paths, requireBuilt } from "../shell/paths";
import { ShellSession } from "../shell/webdriver";
import { setServiceMode } from "../support/service-mode";
import { createAccount } from "../web/accounts";

const SERVICE = "http://127.0.0.1:19010";
const PASSWORD = "long enough";
const TASKS = 5000;
const RUNS = Number(process.env.QUORVEL_BENCH_RUNS ?? 5);

const median = (values: number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2
    ? (sorted[middle] ?? NaN)
    : ((sorted[middle - 1] ?? 0) + (sorted[middle] ?? 0)) / 2;
};

/** Milliseconds from the page's start to its first task row, and from asking the driver for a
 * new window to that row. */
async function startToFirstRow(dataHome: string): Promise<{ page: number; wall: number }> {
  const asked = Date.now();
  const shell = await ShellSession.start(paths.shellBinary, dataHome);
  try {
    await shell.waitFor(
      `performance.getEntriesByName("quorvel:first-task-row").length > 0`,
      30_000,
    );
    const wall = Date.now() - asked;
    const page = await shell.execute<number>(
      `return performance.getEntriesByName("quorvel:first-task-row")[0].startTime`,
    );
    return { page, wall };
  } finally {
    await shell.quit();
  }
}

test("start to first task row in the shell, service running and stopped", async () => {
  test.skip(!process.env.QUORVEL_BENCH, "figures are taken by `make bench` only");
  test.setTimeout(600_000);
  requireBuilt(paths.shellBinary);
  await setServiceMode("up");

  const email = `bench-start-${Date.now()}@example.test`;
  const service = await request.newContext({ baseURL: SERVICE });
  await createAccount(service, { email, password: PASSWORD });
  await service.post("/app/api/auth/login", { data: { email, password: PASSWORD } });
  const operations = Array.from({ length: TASKS }, (_, index) => ({
    operation_id: randomUUID(),
    entity_type: "todo",
    operation: "create",
    entity_client_id: randomUUID(),
    server_id: null,
    base_revision: null,
    base_snapshot: null,
    patch: { title: `Task ${index}` },
  }));
  const seeded = await service.post("/app/api/sync/push", { data: { operations } });
  if (!seeded.ok()) throw new Error(`seeding failed: ${seeded.status()}`);
  await service.dispose();

  // Signed in once inside the shell; its first sync brings the tasks into the local store.
  const shell = await ShellSession.start(paths.shellBinary);
  const dataHome = shell.dataHome;
  await shell.navigate("velvane://localhost/login");
  await shell.waitFor(`document.querySelector("input[name=email]")`, 20_000);
  await shell.type("input[name=email]", email);
  await shell.type("input[name=password]", PASSWORD);
  await shell.click("button[type=submit]");
  await shell.waitFor(`document.querySelectorAll(".task-row").length >= 50`, 120_000);
  await shell.waitFor(`!document.querySelector('[aria-label="Sync status"]')`, 120_000);
  await shell.quit();

  const figures: Record<string, { page: number[]; wall: number[] }> = {};
  for (const mode of ["up", "down"] as const) {
    await setServiceMode(mode);
    const runs = { page: [] as number[], wall: [] as number[] };
    for (let run = 0; run < RUNS; run += 1) {
      const { page, wall } = await startToFirstRow(dataHome);
      runs.page.push(page);
      runs.wall.push(wall);
    }
    figures[mode] = runs;
  }
  await setServiceMode("up");

  for (const [mode, label] of [
    ["up", "service running"],
    ["down", "service stopped"],
  ] as const) {
    const runs = figures[mode];
    if (!runs) continue;
    console.log(
      `first task row, ${TASKS} tasks, ${label}: ${median(runs.page).toFixed(0)} ms from page start ` +
        `(runs ${runs.page.map((v) => v.toFixed(0)).join(" ")}); ` +
        `${median(runs.wall).toFixed(0)} ms from window request incl. driver`,
    );
  }
});
