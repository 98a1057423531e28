// The home screen inside the desktop shell with 5,000 tasks and 5,000 log items: on a new device
// (fresh data folders), from pressing "Sign in" to the first task rows; then, with everything in
// the shell's local store, from the page's start to an interactive home screen (first task row
// shown and the quick-add line focused), with the service stopped and running; and the time each
// keystroke into the quick-add line takes, to React's commit and to the frame after, beside the
// engine's frame floor. Several runs each, printed for `make bench` (budgets on this machine: 1 s
// for each start, 16 ms a keystroke; nothing here asserts them). The start figures are the page's
// own user-timing marks, counted from the page's start.

import { test } from "@playwright/test";
import { paths, requireBuilt } from "../shell/paths";
import { ShellSession } from "../shell/webdriver";
import { setServiceMode } from "../support/service-mode";
import {
  FIRST_ROW_MARK,
  INTERACTIVE_AT,
  PASSWORD,
  report,
  RUNS,
  seededAccount,
  SIGN_IN_PROBE,
  SIGNED_IN_TO_ROWS,
} from "./home-figures";

const TASKS = 5000;
const LOG_ITEMS = 5000;

/** Signs in on a new shell; milliseconds from pressing "Sign in" to the first task rows. */
async function signInOnNewShell(email: string): Promise<{ ms: number; dataHome: string }> {
  const shell = await ShellSession.start(paths.shellBinary);
  try {
    await shell.navigate("velvane://localhost/login");
    await shell.waitFor(`document.querySelector("input[name=email]")`, 20_000);
    await shell.type("input[name=email]", email);
    await shell.type("input[name=password]", PASSWORD);
    await shell.execute(`${SIGN_IN_PROBE};`);
    await shell.click("button[type=submit]");
    await shell.waitFor(`${SIGNED_IN_TO_ROWS} !== null`, 120_000);
    const ms = await shell.execute<number>(`return ${SIGNED_IN_TO_ROWS};`);
    // The whole download is written and the start-up copy saved before the shell closes.
    await shell.waitFor(`!document.querySelector('.sync-badge')`, 180_000);
    await new Promise((resolve) => setTimeout(resolve, 4000));
    return { ms, dataHome: shell.dataHome };
  } finally {
    await shell.quit();
  }
}

/** Milliseconds from the page's start to its first task row and to an interactive home. */
async function startToInteractive(dataHome: string): Promise<{ row: number; ready: number }> {
  const shell = await ShellSession.start(paths.shellBinary, dataHome);
  try {
    await shell.waitFor(`${INTERACTIVE_AT} !== null`, 60_000);
    const ready = await shell.execute<number>(`return ${INTERACTIVE_AT};`);
    const row = await shell.execute<number>(
      `return performance.getEntriesByName(${JSON.stringify(FIRST_ROW_MARK)})[0].startTime;`,
    );
    return { row, ready };
  } finally {
    await shell.quit();
  }
}

const TYPED = "call the plumber about the kitchen";

/** Types into the quick-add line of a started shell a key at a time; per key, the milliseconds
 * from its keydown until its input event's handlers and React's commit are done (a microtask
 * after the last input listener), and until the frame after it; then the same frame figure for
 * Shift presses that change nothing, the engine's own floor. */
async function keystrokes(
  dataHome: string,
): Promise<{ committed: number[]; framed: number[]; floor: number[] }> {
  const shell = await ShellSession.start(paths.shellBinary, dataHome);
  try {
    await shell.waitFor(`${INTERACTIVE_AT} !== null`, 60_000);
    await new Promise((resolve) => setTimeout(resolve, 1000));
    await shell.execute(`
      const times = (window.__keyTimes = { committed: [], framed: [], floor: [] });
      let start = 0;
      document.addEventListener("keydown", (event) => {
        start = performance.now();
        // A Shift alone changes nothing: its frame is the engine's own pace, the floor.
        const into = event.key === "Shift" ? times.floor : event.key.length === 1 ? times.framed : null;
        if (!into) return;
        requestAnimationFrame(() => setTimeout(() => into.push(performance.now() - start), 0));
      }, { capture: true });
      // After the root's handlers (a listener on the window runs last) and React's commit, which
      // it flushes in a microtask queued during the event.
      window.addEventListener("input", () => {
        queueMicrotask(() => times.committed.push(performance.now() - start));
      });`);
    for (const key of TYPED) {
      await shell.keys(".quick-add-input", key);
      await new Promise((resolve) => setTimeout(resolve, 60));
    }
    for (let press = 0; press < 10; press += 1) {
      await shell.keys(".quick-add-input", "\uE008\uE000");
      await new Promise((resolve) => setTimeout(resolve, 60));
    }
    await new Promise((resolve) => setTimeout(resolve, 300));
    return await shell.execute<{ committed: number[]; framed: number[]; floor: number[] }>(
      `return window.__keyTimes;`,
    );
  } finally {
    await shell.quit();
  }
}

test("home screen in the shell: sign-in on a new device, then starts", async () => {
  test.skip(!process.env.QUORVEL_BENCH, "figures are taken by `make bench` only");
  test.setTimeout(1_200_000);
  requireBuilt(paths.shellBinary);
  const { email } = await seededAccount(TASKS, LOG_ITEMS);

  const signIn: number[] = [];
  let dataHome = "";
  for (let run = 0; run < RUNS; run += 1) {
    const device = await signInOnNewShell(email);
    signIn.push(device.ms);
    dataHome = device.dataHome;
  }
  report(
    "sign-in-shell",
    `new device, "Sign in" to first task rows, ${TASKS} tasks + ${LOG_ITEMS} log items on the service, shell`,
    signIn,
  );

  for (const [mode, label] of [
    ["down", "service stopped"],
    ["up", "service running"],
  ] as const) {
    await setServiceMode(mode);
    const rows: number[] = [];
    const ready: number[] = [];
    try {
      for (let run = 0; run < RUNS; run += 1) {
        const figures = await startToInteractive(dataHome);
        rows.push(figures.row);
        ready.push(figures.ready);
      }
    } finally {
      await setServiceMode("up");
    }
    report(
      `start-shell-${mode}`,
      `page start to interactive home, ${TASKS} tasks + ${LOG_ITEMS} log items stored, ${label}, shell`,
      ready,
    );
    report(`first-row-shell-${mode}`, `  of which to the first task row`, rows);
  }

  await setServiceMode("down");
  try {
    const typed = await keystrokes(dataHome);
    report(
      "keystroke-shell",
      `quick-add keystroke to React's commit, ${TASKS} tasks, shell (${typed.committed.length} keys)`,
      typed.committed,
      1,
    );
    report("keystroke-frame-shell", `  to the frame after the keystroke`, typed.framed, 1);
    report(
      "keystroke-floor-shell",
      `  floor: to the frame after a Shift that changes nothing`,
      typed.floor,
      1,
    );
  } finally {
    await setServiceMode("up");
  }
});
