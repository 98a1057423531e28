// The home screen with 5,000 tasks and 5,000 log items in Chromium: on a new device, from pressing
// "Sign in" to the first task rows; with everything in the local store and the service stopped,
// from opening the app in a new tab to an interactive home screen (first task row shown and the
// quick-add line focused); and typing into the quick-add line: the time each keystroke takes and how often the
// stream re-renders meanwhile. Budgets on this machine: 1 s, 1 s, 16 ms and no re-render. Printed
// for `make bench` (medians of several runs); nothing here asserts a figure.

import { test, type BrowserContext, type Page } from "@playwright/test";
import { setServiceMode } from "../support/service-mode";
import {
  FIRST_ROW_MARK,
  FOCUS_MARK,
  interactiveAt,
  PASSWORD,
  median,
  probeSignIn,
  report,
  RUNS,
  seededAccount,
  signedInToRows,
} from "./home-figures";
import { STREAM_RENDER_COUNTER } from "./stream-renders";

const TASKS = 5000;
const LOG_ITEMS = 5000;
const TYPED = "call the plumber about the kitchen";

declare global {
  interface Window {
    __streamRenders?: () => number;
    __keyTimes?: { handled: number[]; framed: number[] };
  }
}

/** Signs in on a new device (a fresh browser context); milliseconds from pressing "Sign in" to
 * the first task rows on screen. */
async function signInOnNewDevice(context: BrowserContext, email: string): Promise<[Page, number]> {
  const page = await context.newPage();
  await page.goto("/app/login");
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Password").fill(PASSWORD);
  await page.evaluate(probeSignIn);
  await page.getByRole("button", { name: "Sign in" }).click();
  const handle = await page.waitForFunction(signedInToRows, FIRST_ROW_MARK, { timeout: 120_000 });
  return [page, Number(await handle.jsonValue())];
}

/** Waits until the first sync has written everything and the start-up copy had time to save. */
async function settled(page: Page): Promise<void> {
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {
    timeout: 60_000,
  });
  await page.waitForFunction(() => !document.querySelector(".sync-badge"), null, {
    timeout: 180_000,
  });
  await page.waitForTimeout(4000);
}

/** Opens the app in a new tab of the device, as a person starting it does, and closes the tab
 * before it. (A reload would count the old page's teardown of thousands of rows too.) */
async function interactiveInNewTab(
  context: BrowserContext,
  before: Page,
): Promise<{ page: Page; ms: number }> {
  const page = await context.newPage();
  await before.close();
  await page.goto("/app/");
  const handle = await page.waitForFunction(interactiveAt, [FIRST_ROW_MARK, FOCUS_MARK], {
    timeout: 60_000,
  });
  return { page, ms: Number(await handle.jsonValue()) };
}

/** Types into the quick-add line; per keystroke, the time until its handlers and React's commit
 * are done, and until the frame after it; and the stream's renders meanwhile. */
async function typeIntoQuickAdd(page: Page) {
  const before = await page.evaluate(() => window.__streamRenders?.() ?? NaN);
  await page.evaluate(() => {
    const times = (window.__keyTimes = { handled: [] as number[], framed: [] as number[] });
    document.addEventListener(
      "keydown",
      () => {
        const start = performance.now();
        setTimeout(() => times.handled.push(performance.now() - start), 0);
        requestAnimationFrame(() =>
          setTimeout(() => times.framed.push(performance.now() - start), 0),
        );
      },
      { capture: true },
    );
  });
  await page.locator(".quick-add-input").focus();
  await page.keyboard.type(TYPED, { delay: 60 });
  await page.waitForTimeout(300);
  const after = await page.evaluate(() => window.__streamRenders?.() ?? NaN);
  const times = await page.evaluate(() => window.__keyTimes);
  return { renders: after - before, handled: times?.handled ?? [], framed: times?.framed ?? [] };
}

test("home screen with 5,000 tasks and 5,000 log items in Chromium", async ({ browser }) => {
  test.skip(!process.env.QUORVEL_BENCH, "figures are taken by `make bench` only");
  test.setTimeout(900_000);
  const { email } = await seededAccount(TASKS, LOG_ITEMS);

  const signIn: number[] = [];
  let kept: { context: BrowserContext; page: Page } | null = null;
  for (let run = 0; run < RUNS; run += 1) {
    const context = await browser.newContext();
    const [page, ms] = await signInOnNewDevice(context, email);
    signIn.push(ms);
    if (run === RUNS - 1) kept = { context, page };
    else await context.close();
  }
  report(
    "sign-in-chromium",
    `new device, "Sign in" to first task rows, ${TASKS} tasks + ${LOG_ITEMS} log items on the service, Chromium`,
    signIn,
  );
  if (!kept) return;
  const { context } = kept;
  let page = kept.page;

  await settled(page);
  await setServiceMode("down");
  try {
    const start: number[] = [];
    for (let run = 0; run < RUNS; run += 1) {
      const opened = await interactiveInNewTab(context, page);
      page = opened.page;
      start.push(opened.ms);
    }
    report(
      "start-chromium",
      `a new tab to interactive home, ${TASKS} tasks + ${LOG_ITEMS} log items stored, service stopped, Chromium`,
      start,
    );

    await context.addInitScript(STREAM_RENDER_COUNTER);
    page = (await interactiveInNewTab(context, page)).page;
    await page.waitForTimeout(1000);
    const typing = await typeIntoQuickAdd(page);
    report(
      "keystroke-chromium",
      `quick-add keystroke to React's commit, ${TASKS} tasks, Chromium (${TYPED.length} keys; stream renders while typing: ${typing.renders})`,
      typing.handled,
      1,
    );
    console.log(
      `  to the frame after the keystroke: median ${median(typing.framed).toFixed(1)} ms, ` +
        `max ${Math.max(...typing.framed).toFixed(1)} ms; handled max ${Math.max(...typing.handled).toFixed(1)} ms`,
    );
  } finally {
    await setServiceMode("up");
    await context.close();
  }
});
