// The activity sidebar between two people: Ann finishes a task she shares with Ben, and Ben's
// sidebar, already open, shows it and reports it seen. On a narrow screen the Stream/Activity
// switch takes turns; axe finds nothing serious in light and dark, wide and narrow.

import AxeBuilder from "@axe-core/playwright";
import { expect, test, type Browser, type Page } from "@playwright/test";
import { randomUUID } from "node:crypto";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { seriousViolations } from "../support/axe-findings";
import { createAccount } from "./accounts";
import { localDay, pushTasks } from "./stream";

const SCREENSHOTS = join(dirname(fileURLToPath(import.meta.url)), "..", "screenshots");
const PASSWORD = "a long enough secret";
const TITLE = "Paint the fence";

// A zone where it is about midday now, so "today" is the same day for the service and the page.
const hoursEast = ((12 - new Date().getUTCHours() + 36) % 24) - 12;
test.use({
  timezoneId:
    hoursEast === 0 ? "Etc/UTC" : `Etc/GMT${hoursEast > 0 ? "-" : "+"}${Math.abs(hoursEast)}`,
});

async function signedInPage(browser: Browser, email: string, name: string): Promise<Page> {
  const context = await browser.newContext({ viewport: { width: 1180, height: 820 } });
  const page = await context.newPage();
  await createAccount(page.request, { email, password: PASSWORD, displayName: name });
  const login = await page.request.post("/app/api/auth/login", {
    data: { email, password: PASSWORD },
  });
  expect(login.status()).toBe(200);
  return page;
}

/** The colour scheme takes effect when the page starts. */
async function switchScheme(page: Page, scheme: "light" | "dark") {
  await page.emulateMedia({ colorScheme: scheme });
  await page.reload();
  await expect(page.locator("html")).toHaveClass(
    scheme === "dark" ? /\bdark\b/ : /^(?!.*\bdark\b)/,
  );
}

async function expectAxeClean(page: Page, label: string) {
  await page.evaluate(() => document.fonts.ready);
  const results = await new AxeBuilder({ page }).analyze();
  expect.soft(seriousViolations(results.violations), label).toEqual([]);
}

test("a shared task Ann finishes shows in Ben's sidebar and is reported seen", async ({
  browser,
}) => {
  test.setTimeout(120_000);
  const annEmail = `ann-${randomUUID()}@example.org`;
  const benEmail = `ben-${randomUUID()}@example.org`;
  const ann = await signedInPage(browser, annEmail, "Ann Activity");
  const ben = await signedInPage(browser, benEmail, "Ben Activity");
  const allowed = await ben.request.post("/__dev/follows", {
    data: { follower: annEmail, followed: benEmail, allow_sharing: true },
  });
  expect(allowed.status()).toBe(201);
  const benId = (
    (await (await ben.request.get("/app/api/auth/me")).json()) as { user: { id: number } }
  ).user.id;

  await ann.goto("/app/");
  await pushTasks(ann, [{ title: TITLE, due_date: await localDay(ann), mentions: [benId] }]);
  await ann.reload();

  // Ben's home is open before anything happens: all caught up.
  await ben.goto("/app/");
  const sidebar = ben.getByRole("complementary", { name: "Activity sidebar" });
  await expect(sidebar.getByText("You're all caught up")).toBeVisible();
  await expect(sidebar.getByRole("heading", { name: "Done" })).toBeVisible();

  const seen = ben.waitForRequest(
    (request) => request.url().endsWith("/activity-log/seen") && request.method() === "POST",
  );
  await ann.getByRole("checkbox", { name: `Mark "${TITLE}" as done` }).click();
  // Ann's own sidebar counts what she finished.
  const annSidebar = ann.getByRole("complementary", { name: "Activity sidebar" });
  await expect(annSidebar.getByRole("button", { name: new RegExp(TITLE) })).toBeVisible();
  await expect(annSidebar.getByText("1 today").first()).toBeVisible();

  // The service announces the event on Ben's socket; his sidebar shows it without a reload.
  await expect(sidebar.getByText(`Ann Activity finished “${TITLE}” today`)).toBeVisible({
    timeout: 20_000,
  });
  const report = await seen;
  expect(report.postDataJSON()).toMatchObject({ count: 1, event_key: expect.any(String) });
  const answer = await report.response();
  expect(answer?.status()).toBe(200);
  const events = (await (await ben.request.get("/app/api/activity-log")).json()) as {
    events: { is_seen: boolean }[];
  };
  expect(events.events.map((e) => e.is_seen)).toEqual([true]);

  await ben.screenshot({ path: join(SCREENSHOTS, "activity-sidebar-wide-light.png") });
  await expectAxeClean(ben, "home with the sidebar, wide, light");
  await switchScheme(ben, "dark");
  await expect(sidebar.getByText(`Ann Activity finished “${TITLE}” today`)).toBeVisible();
  await ben.screenshot({ path: join(SCREENSHOTS, "activity-sidebar-wide-dark.png") });
  await expectAxeClean(ben, "home with the sidebar, wide, dark");

  // Narrow: the switch takes turns between the stream and the activity.
  await ben.setViewportSize({ width: 420, height: 620 });
  const switcher = ben.getByRole("group", { name: "Show" });
  await expect(switcher).toBeVisible();
  await expect(sidebar).toBeHidden();
  await expect(ben.getByRole("region", { name: "Finished today" })).toBeVisible();
  await ben.screenshot({ path: join(SCREENSHOTS, "activity-sidebar-narrow-stream-dark.png") });
  await switcher.getByRole("button", { name: "Activity" }).click();
  await expect(switcher.getByRole("button", { name: "Activity" })).toHaveAttribute(
    "aria-pressed",
    "true",
  );
  await expect(sidebar.getByText(`Ann Activity finished “${TITLE}” today`)).toBeVisible();
  await expect(ben.getByRole("region", { name: "Finished today" })).toBeHidden();
  await ben.screenshot({ path: join(SCREENSHOTS, "activity-sidebar-narrow-dark.png") });
  await expectAxeClean(ben, "home, narrow, activity, dark");
  await switchScheme(ben, "light");
  await switcher.getByRole("button", { name: "Activity" }).click();
  await expect(sidebar.getByText(`Ann Activity finished “${TITLE}” today`)).toBeVisible();
  await ben.screenshot({ path: join(SCREENSHOTS, "activity-sidebar-narrow-light.png") });
  await expectAxeClean(ben, "home, narrow, activity, light");
  await switcher.getByRole("button", { name: "Stream" }).click();
  await expect(sidebar).toBeHidden();
  await expect(ben.getByRole("region", { name: "Finished today" })).toBeVisible();
  await expectAxeClean(ben, "home, narrow, stream, light");

  // Ann's done item opens its details; leaving them gives the focus back to the item.
  const doneItem = annSidebar.getByRole("button", { name: new RegExp(TITLE) });
  await doneItem.click();
  await expect(ann.getByRole("dialog", { name: TITLE })).toBeVisible();
  await ann.keyboard.press("Escape");
  await expect(ann.getByRole("dialog", { name: TITLE })).toHaveCount(0);
  await expect(doneItem).toBeFocused();
  await ann.screenshot({ path: join(SCREENSHOTS, "activity-sidebar-done-wide-light.png") });
});

test("the strip shows the selected coaches and up to five goals in their order", async ({
  browser,
}) => {
  test.setTimeout(90_000);
  const page = await signedInPage(browser, `strip-${randomUUID()}@example.org`, "Sia Strip");
  const day = await localDay(page);
  const inDays = (n: number) => {
    const d = new Date(`${day}T12:00:00`);
    d.setDate(d.getDate() + n);
    return d.toISOString().slice(0, 10);
  };
  // Recorded answers: coaches and goals come with their own features.
  await page.route("**/app/api/coaches/selected", (route) =>
    route.fulfill({
      json: {
        coaches: [
          { id: 1, name: "Maya", color: "#9CB703" },
          { id: 2, name: "Theo", color: "#2C8FC9" },
        ],
      },
    }),
  );
  const goals = [
    { id: 1, title: "Read 12 books", position: 1 },
    { id: 2, title: "Marathon", goal_type: "ending", end_date: inDays(20) },
    { id: 3, title: "Tax return", goal_type: "ending", end_date: inDays(3) },
    { id: 4, title: "Daily walk", last_progress_at: new Date().toISOString() },
    { id: 5, title: "Old plan", is_archived: true },
    { id: 6, title: "Learn Czech", position: 0 },
    { id: 7, title: "Paint", position: 2 },
  ];
  await page.route("**/app/api/goals/selected", (route) => route.fulfill({ json: { goals } }));
  await page.goto("/app/");
  const chips = page.getByRole("list", { name: "Goals" }).getByRole("listitem");
  // Each chip starts with its goal's title (its progress and its dialog follow).
  await expect(chips).toHaveText([
    /^Tax return/,
    /^Marathon/,
    /^Daily walk/,
    /^Learn Czech/,
    /^Read 12 books/,
  ]);
  const coaches = page.getByRole("group", { name: "Coach" });
  await expect(coaches.getByRole("button", { name: "No coach" })).toHaveAttribute(
    "aria-pressed",
    "true",
  );
  await coaches.getByRole("button", { name: "Maya" }).click();
  await expect(coaches.getByRole("button", { name: "Maya" })).toHaveAttribute(
    "aria-pressed",
    "true",
  );
  await expect(coaches.getByRole("button", { name: "No coach" })).toHaveAttribute(
    "aria-pressed",
    "false",
  );
  await page.screenshot({ path: join(SCREENSHOTS, "activity-strip-wide-light.png") });
  await expectAxeClean(page, "home with the strip, light");
  await switchScheme(page, "dark");
  await expect(chips).toHaveCount(5);
  await page.setViewportSize({ width: 420, height: 620 });
  await page.screenshot({ path: join(SCREENSHOTS, "activity-strip-narrow-dark.png") });
  await expectAxeClean(page, "home with the strip, narrow, dark");
});
