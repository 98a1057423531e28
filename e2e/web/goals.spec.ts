// Goals in Chromium: a habit made in the editor follows finished tasks, offline too (evaluated
// on the device); its JSON export imports back as a private copy; published, another person
// adopts it with their own target. The editor and library are pictured and checked with axe.

import AxeBuilder from "@axe-core/playwright";
import { expect, test, type Browser, type Page } from "@playwright/test";
import { readFile } from "node:fs/promises";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { seriousViolations } from "../support/axe-findings";
import { setServiceMode } from "../support/service-mode";
import { createAccount } from "./accounts";

test.describe.configure({ mode: "serial" });

const SCREENSHOTS = join(dirname(fileURLToPath(import.meta.url)), "..", "screenshots");
const PASSWORD = "a long enough secret";
const GOAL = "3 × #run per week";
const RUNS = ["Morning run #run", "River run #run", "Hill run #run", "Night run #run"];
const stamp = Date.now();

async function signIn(browser: Browser, email: string): Promise<Page> {
  const page = await (await browser.newContext()).newPage();
  await page.goto("/app/login");
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Password").fill(PASSWORD);
  await page.getByRole("button", { name: "Sign in" }).click();
  await expect(page.getByPlaceholder("New todo... or filter by tag")).toBeEnabled();
  return page;
}

async function addTask(page: Page, title: string) {
  const entry = page.getByPlaceholder("New todo... or filter by tag");
  await entry.fill(title);
  // Enter would take the hashtag suggestion once #run is a known tag.
  await page.getByRole("button", { name: "Add todo" }).click();
  await expect(page.getByRole("checkbox", { name: `Mark "${title}" as done` })).toBeVisible();
}

const finish = (page: Page, title: string) =>
  page.getByRole("checkbox", { name: `Mark "${title}" as done` }).click();

async function axeClean(page: Page, label: string) {
  // A toast fading in is drawn half transparent: its text is checked once it is fully shown.
  await page.waitForFunction(() =>
    [...document.querySelectorAll("[data-sonner-toast]")].every(
      (toast) => getComputedStyle(toast).opacity === "1",
    ),
  );
  const results = await new AxeBuilder({ page }).analyze();
  expect(seriousViolations(results.violations), label).toEqual([]);
}

/** The page in light and dark, wide and narrow; the scheme is applied at load, so each picture
 * reloads the page and `prepare` opens what should show. */
async function pictures(page: Page, name: string, prepare: () => Promise<void>) {
  for (const [width, height, size] of [
    [1280, 900, "wide"],
    [390, 844, "narrow"],
  ] as const) {
    await page.setViewportSize({ width, height });
    for (const scheme of ["light", "dark"] as const) {
      await page.emulateMedia({ colorScheme: scheme });
      await page.reload();
      await prepare();
      await page.evaluate(() => document.fonts.ready);
      await page.screenshot({
        path: join(SCREENSHOTS, `goals-${name}-${scheme}-${size}.png`),
        fullPage: true,
      });
    }
  }
  await page.setViewportSize({ width: 1280, height: 900 });
  await page.emulateMedia({ colorScheme: "light" });
}

test.describe("goals", () => {
  const owner = `goals-owner-${stamp}@example.test`;
  const adopter = `goals-adopter-${stamp}@example.test`;
  let page: Page;

  test.beforeAll(async ({ browser, request }) => {
    await setServiceMode("up");
    await createAccount(request, { email: owner, password: PASSWORD, displayName: "Olga Owner" });
    await createAccount(request, {
      email: adopter,
      password: PASSWORD,
      displayName: "Ada Adopter",
    });
    page = await signIn(browser, owner);
  });

  test.afterAll(async () => {
    await setServiceMode("up");
    await page?.context().close();
  });

  test("a habit made in the editor counts finished #run tasks, offline too", async () => {
    test.setTimeout(120_000);
    await page.goto("/app/settings/goals/new");
    await expect(page.getByRole("heading", { name: "Create goal", level: 1 })).toBeVisible();
    await page.getByLabel("Title", { exact: true }).fill(GOAL);
    await page.getByLabel("Target", { exact: true }).fill("3");
    await page.getByRole("button", { name: "Make Target configurable" }).click();
    await expect(page.getByText("Configurable values")).toBeVisible();
    await page.getByRole("button", { name: "Add filter" }).click();
    await page.getByLabel("Hashtags", { exact: true }).fill("run");
    await axeClean(page, "the goal editor");
    await page.getByRole("button", { name: "Create goal" }).click();

    await expect(page.getByRole("heading", { name: "Goals", level: 1 })).toBeVisible();
    const card = page.getByRole("listitem").filter({ hasText: GOAL });
    await card.getByRole("button", { name: "Make active" }).click();
    const configure = page.getByRole("dialog", { name: "Configure goal" });
    await expect(configure.getByLabel("Target", { exact: true })).toHaveValue("3");
    await configure.getByRole("button", { name: "Adopt the Goal" }).click();
    await expect(card.getByText("Active", { exact: true })).toBeVisible();

    await card.getByRole("link", { name: "Edit" }).click();
    await pictures(page, "editor", async () => {
      await page.getByRole("button", { name: "Show Details" }).click();
      await expect(page.getByLabel("Hashtags", { exact: true })).toHaveValue("run");
    });
    await axeClean(page, "the goal editor of a template");

    await page.goto("/app/");
    for (const title of RUNS) await addTask(page, title);
    for (const title of RUNS.slice(0, 3)) await finish(page, title);
    const chip = page.getByRole("button", { name: new RegExp(GOAL.replace(/[×#]/g, ".")) });
    await expect(chip.getByRole("img", { name: "Target met — 3 this week" })).toBeVisible({
      timeout: 20_000,
    });
    await expect(chip.locator('[data-state="today_done"]')).toHaveCount(1);

    // The service goes away: the next finished run is counted on the device.
    await setServiceMode("down");
    await finish(page, RUNS[3] ?? "");
    await expect(chip.getByRole("img", { name: "Target met — 4 this week" })).toBeVisible({
      timeout: 30_000,
    });
    // The chip opens the goal's full view from the keyboard, and Escape closes it.
    await chip.focus();
    await page.keyboard.press("Enter");
    const details = page.getByRole("dialog", { name: GOAL });
    await expect(details).toContainText("Target met — 4 this week");
    await page.screenshot({ path: join(SCREENSHOTS, "goals-strip-offline.png") });
    await axeClean(page, "a goal's progress from the strip");
    await page.keyboard.press("Escape");
    await expect(details).toBeHidden();
    await setServiceMode("up");
  });

  test("the export imports back as a copy, and the goal is published", async () => {
    test.setTimeout(60_000);
    await page.goto("/app/settings/goals");
    const card = page.getByRole("listitem").filter({ hasText: GOAL });
    await expect(card).toHaveCount(1);
    await card.getByRole("button", { name: "Share" }).click();
    const share = page.getByRole("dialog", { name: `Share ${GOAL}` });
    const download = page.waitForEvent("download");
    await share.getByRole("button", { name: /Download JSON/ }).click();
    const file = await (await download).path();
    const exported = JSON.parse(await readFile(file, "utf8")) as Record<string, unknown>;
    expect(exported).toMatchObject({ kind: "quorvel.goal", version: 1, goal: { title: GOAL } });

    // A broken file is refused with its fault named, and nothing is created.
    await page.getByRole("button", { name: "Paste goal JSON" }).click();
    await page
      .getByLabel("Goal JSON", { exact: true })
      .fill('{"title": "Broken", "goal_type": "ongoing"');
    await page.getByRole("button", { name: "Create goal" }).click();
    await expect(page.locator("#goal-import-error")).toHaveText("Paste valid JSON.");
    await page.locator('input[type="file"]').setInputFiles(file);
    await expect(page.getByRole("listitem").filter({ hasText: GOAL })).toHaveCount(2);
    await axeClean(page, "the goal library");

    await card.first().getByRole("button", { name: "Share" }).click();
    await page
      .getByRole("dialog", { name: `Share ${GOAL}` })
      .getByRole("button", { name: /Share publicly/ })
      .click();
    await expect(
      page.getByRole("listitem").filter({ hasText: GOAL }).getByText("Shared", { exact: true }),
    ).toHaveCount(1);
    await pictures(page, "library", () =>
      expect(page.getByRole("heading", { name: "Public goals" })).toBeVisible(),
    );
  });

  test("another person adopts the public goal with their own target", async ({ browser }) => {
    const other = await signIn(browser, adopter);
    await other.goto("/app/settings/goals");
    const store = other.getByRole("region", { name: "Public goals" });
    const entry = store.getByRole("listitem").filter({ hasText: GOAL });
    await entry.getByRole("button", { name: "Use goal" }).click();
    const configure = other.getByRole("dialog", { name: "Configure goal" });
    await configure.getByLabel("Target", { exact: true }).fill("5");
    await configure.getByRole("button", { name: "Adopt the Goal" }).click();
    const mine = other.getByRole("list", { name: "Goals" }).getByRole("listitem");
    await expect(mine.filter({ hasText: GOAL })).toHaveCount(1);
    await expect(mine.getByText("Active", { exact: true })).toBeVisible();
    const answer = await other.request.get("/app/api/goals");
    const [copy] = ((await answer.json()) as { goals: Record<string, unknown>[] }).goals;
    expect(copy?.configurable_values).toEqual({ target: 5 });
    expect(JSON.stringify(copy?.conditions)).toContain('"target_count":5');
    await other.context().close();
  });
});
