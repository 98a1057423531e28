// Start to first task row in the desktop shell with 5,000 tasks in the local store: with the
// service running and with it stopped, several runs each, printed for `make bench` (budget on
// this machine: 1 s for both; nothing here asserts it). The figure is the page's own
// user-timing mark, counted from the page's start.

import { test } from "@playwright/test";
import { paths, requireBuilt } from "../shell/paths";
import { ShellSession } from "../shell/webdriver";
import { setServiceMode } from "../support/service-mode";
import { seededShell } from "./seeded-shell";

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
  const { dataHome } = await seededShell(
    TASKS,
    `document.querySelectorAll(".task-row").length >= 50`,
  );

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
