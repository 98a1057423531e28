// The quick-add line's options as a person uses them: a Log entry made with the keyboard shortcut
// reaches the service as a log item; a task with a time estimate and a chosen due date lands in
// that day's row, the parsed time dropped.

import AxeBuilder from "@axe-core/playwright";
import { expect, test, type Page } from "@playwright/test";
import { randomUUID } from "node:crypto";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { seriousViolations } from "../support/axe-findings";
import { createAccount } from "./accounts";
import { localDay, row } from "./stream";

const SCREENSHOTS = join(dirname(fileURLToPath(import.meta.url)), "..", "screenshots");
const PASSWORD = "a long enough secret";
const ENTRY = "New todo... or filter by tag";

async function signIn(page: Page) {
  const email = `options-${randomUUID()}@example.org`;
  await createAccount(page.request, { email, password: PASSWORD, displayName: "Otto Options" });
  await page.setViewportSize({ width: 1180, height: 820 });
  await page.goto("/app/login");
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Password").fill(PASSWORD);
  await page.getByRole("button", { name: "Sign in" }).click();
  // The home page's bundle may take a while on a busy machine.
  await expect(page.getByPlaceholder(ENTRY)).toBeEnabled({ timeout: 20_000 });
}

/** The service's copy of the user's records, once the sync has pushed them. */
async function serviceRecords(page: Page, kind: "log_items" | "todos") {
  const answer = await page.request.get("/app/api/sync/bootstrap");
  expect(answer.status()).toBe(200);
  return ((await answer.json()) as Record<string, Record<string, unknown>[]>)[kind] ?? [];
}

test("Log mode, chosen with the keyboard, creates a log item", async ({ page }) => {
  await signIn(page);
  const entry = page.getByPlaceholder(ENTRY);
  const yesterday = await localDay(page, -1);

  await entry.fill("ran 5k #sport");
  await entry.press("Control+Shift+ArrowRight");
  await expect(page.getByRole("radio", { name: "Log" })).toHaveAttribute("aria-checked", "true");
  await expect(entry).toBeFocused();

  // The Log date starts today and cannot go past it; a day back is allowed.
  const date = page.getByRole("group", { name: "Date" });
  await expect(date.getByRole("button", { name: "Day after" })).toBeDisabled();
  await date.getByRole("button", { name: "Day before" }).click();
  await expect(date).toContainText("Yesterday");
  const spent = page.getByRole("group", { name: "Time spent" });
  await spent.getByRole("button", { name: "Increase time spent" }).click();
  await spent.getByRole("button", { name: "Increase time spent" }).click();
  await expect(spent).toContainText("30 min");
  await page.getByRole("textbox", { name: "Time" }).fill("7:05");
  await page.getByRole("button", { name: "Increase time", exact: true }).click();
  await expect(page.getByRole("textbox", { name: "Time" })).toHaveValue("07:15");

  await entry.press("Enter");
  await expect(entry).toHaveValue("");
  await expect(page.getByText("Log entry created")).toBeVisible();
  await expect(entry).toBeFocused();
  // No task was made of it.
  await expect(
    page.locator(".task-stream").getByRole("listitem").filter({ hasText: "ran 5k" }),
  ).toHaveCount(0);

  await expect
    .poll(async () => (await serviceRecords(page, "log_items")).length, { timeout: 20_000 })
    .toBe(1);
  const [item] = await serviceRecords(page, "log_items");
  expect(item).toMatchObject({
    title: "ran 5k #sport",
    logged_date: yesterday,
    logged_time: "07:15:00",
    duration_minutes: 30,
    privacy: "normal",
    coach_id: null,
  });
  expect(JSON.stringify(item?.hashtags)).toContain("sport");
  expect(await serviceRecords(page, "todos")).toEqual([]);
});

test("a chosen due date overrides the parsed one and drops its time; the estimate is kept", async ({
  page,
}) => {
  await signIn(page);
  const entry = page.getByPlaceholder(ENTRY);
  const inTwoDays = await localDay(page, 2);
  const weekday = await page.evaluate(() => {
    const day = new Date();
    day.setDate(day.getDate() + 2);
    return day.toLocaleDateString("en", { weekday: "long" });
  });

  await entry.fill("call mom tomorrow at 9");
  const estimate = page.getByRole("group", { name: "Time estimate" });
  for (let press = 0; press < 6; press += 1) {
    await estimate.getByRole("button", { name: "Increase time estimate" }).click();
  }
  await expect(estimate).toContainText("1h 30m");
  await estimate.getByRole("button", { name: "Decrease time estimate" }).click();
  await expect(estimate).toContainText("1h 15m");

  const due = page.getByRole("switch", { name: "Due Date" });
  await due.click();
  await expect(due).toHaveAttribute("aria-checked", "true");
  const dueDay = page.getByRole("group", { name: "Due Date" });
  await expect(dueDay).toContainText("Today");
  // The calendar starts its weeks on Monday (the default preference); the keyboard picks a day
  // (two days on from today, into the next month if need be) and the pick closes it.
  await dueDay.getByRole("button", { name: /pick from calendar/ }).click();
  const calendar = page.getByRole("dialog", { name: /Due Date/ });
  await expect(calendar.locator("thead th").first()).toHaveAttribute("aria-label", "Monday");
  await page.keyboard.press("ArrowRight");
  await page.keyboard.press("ArrowRight");
  await page.keyboard.press("Enter");
  await expect(calendar).toHaveCount(0);
  await expect(dueDay).not.toContainText("Today");

  await entry.press("Enter");
  await expect(entry).toHaveValue("");
  const call = row(page, weekday).getByRole("listitem").filter({ hasText: "call mom" });
  await expect(call).toBeVisible();
  await expect(call).not.toContainText("09:00");
  await expect(call).not.toContainText("tomorrow");
  await expect(
    row(page, "Tomorrow").getByRole("listitem").filter({ hasText: "call mom" }),
  ).toHaveCount(0);

  await expect
    .poll(async () => (await serviceRecords(page, "todos")).length, { timeout: 20_000 })
    .toBe(1);
  const [todo] = await serviceRecords(page, "todos");
  expect(todo).toMatchObject({
    title: "call mom",
    due_date: inTwoDays,
    due_time: null,
    duration_minutes: 75,
  });
});

for (const scheme of ["light", "dark"] as const) {
  test(`the options, wide and narrow, ${scheme}: screenshots and axe`, async ({ page }) => {
    test.setTimeout(90_000);
    await page.emulateMedia({ colorScheme: scheme });
    await signIn(page);
    // The placeholder is shorter on narrow screens.
    const entry = page.locator(".quick-add-input");
    const axe = async (label: string) => {
      const results = await new AxeBuilder({ page }).include(".quick-add").analyze();
      expect.soft(seriousViolations(results.violations), `${label} (${scheme})`).toEqual([]);
    };

    await entry.fill("plan the trip #travel");
    await page.getByRole("group", { name: "Time estimate" }).getByRole("button").last().click();
    await page.getByRole("switch", { name: "Due Date" }).click();
    await page.getByRole("button", { name: /Icon:/ }).click();
    await page.getByRole("radio", { name: "Star" }).focus();
    await axe("icon picker");
    await page.screenshot({
      path: join(SCREENSHOTS, `entry-options-icons-${scheme}.png`),
      clip: { x: 0, y: 0, width: 1180, height: 260 },
    });
    await page.getByRole("radio", { name: "Star" }).click();
    await page.getByRole("button", { name: /pick from calendar/ }).click();
    await expect(page.locator(".rdp-root")).toBeVisible();
    await axe("To do options with the calendar");
    await page.screenshot({ path: join(SCREENSHOTS, `entry-options-todo-wide-${scheme}.png`) });
    await page.keyboard.press("Escape");

    await entry.press("Control+Shift+ArrowLeft");
    await page.getByRole("button", { name: "Increase time", exact: true }).click();
    await page.getByRole("button", { name: "Increase time spent" }).click();
    await entry.focus();
    await axe("Log options");
    await page.screenshot({ path: join(SCREENSHOTS, `entry-options-log-wide-${scheme}.png`) });

    await page.setViewportSize({ width: 420, height: 620 });
    await page.getByRole("button", { name: "Options" }).click();
    await expect(page.getByRole("dialog", { name: "Options" })).toBeVisible();
    await axe("narrow Options popover");
    await page.screenshot({ path: join(SCREENSHOTS, `entry-options-log-narrow-${scheme}.png`) });
    await page.keyboard.press("Escape");
    await entry.press("Control+Shift+ArrowRight");
    await page.getByRole("button", { name: "Options" }).click();
    await page.getByRole("button", { name: /pick from calendar/ }).click();
    await expect(page.locator(".rdp-root")).toBeVisible();
    await axe("narrow calendar in the Options popover");
    await page.screenshot({ path: join(SCREENSHOTS, `entry-options-todo-narrow-${scheme}.png`) });
  });
}

test.describe("without the service worker", () => {
  // A worker that controls the page fetches the chunks itself, past the route that slows the
  // identifier down.
  test.use({ serviceWorkers: "block" });

  test("a slow identifier shows the preparing toast; the line's buttons edit the text at the caret", async ({
    page,
  }) => {
    test.setTimeout(60_000);
    const email = `buttons-${randomUUID()}@example.org`;
    await createAccount(page.request, { email, password: PASSWORD, displayName: "Bea Buttons" });
    const login = await page.request.post("/app/api/auth/login", {
      data: { email, password: PASSWORD },
    });
    expect(login.status()).toBe(200);
    const preferences = await page.request.patch("/app/api/users/me/preferences", {
      data: { show_hashtag_button: true, show_mention_button: true, week_start_day: "sunday" },
    });
    expect(preferences.status()).toBe(200);
    // The identifier's profiles arrive late: the toast waits with the user until they are there.
    await page.route("**/assets/static.extrasmall-*.js", async (route) => {
      await new Promise((resolve) => setTimeout(resolve, 2_500));
      await route.continue();
    });
    await page.setViewportSize({ width: 1180, height: 820 });
    await page.goto("/app/");
    const preparing = page.getByText("Preparing Quorvel application…");
    await expect(preparing).toBeVisible({ timeout: 20_000 });
    await expect(preparing).toHaveCount(0, { timeout: 20_000 });

    const entry = page.getByPlaceholder(ENTRY);
    await entry.fill("buy milk");
    await entry.press("Home");
    await page.getByRole("button", { name: "Insert mention" }).click();
    await page.keyboard.type("Ann ");
    await expect(entry).toHaveValue("@Ann buy milk");
    await entry.press("End");
    await page.getByRole("button", { name: "Insert hashtag" }).click();
    await page.keyboard.type("x");
    await expect(entry).toHaveValue("@Ann buy milk#x");

    // The week starts on Sunday for this user.
    await page.getByRole("switch", { name: "Due Date" }).click();
    await page.getByRole("button", { name: /pick from calendar/ }).click();
    await expect(page.locator(".rdp-root thead th").first()).toHaveAttribute(
      "aria-label",
      "Sunday",
    );
    await page.keyboard.press("Escape");

    await page.getByRole("button", { name: /Icon:/ }).click();
    await page.getByRole("radio", { name: "Flag" }).click();
    await expect(page.getByRole("button", { name: "Icon: Flag" })).toBeVisible();
    await page.getByRole("button", { name: "Clear input" }).click();
    await expect(entry).toHaveValue("");
    await expect(entry).toBeFocused();
    await expect(page.getByRole("button", { name: "Icon: No icon" })).toBeVisible();
    await expect(page.getByRole("button", { name: "Clear input" })).toBeDisabled();

    await page.getByRole("button", { name: "Search" }).click();
    await expect(entry).toHaveValue("/search:");
    await expect(entry).toBeFocused();
    await expect(page.getByRole("button", { name: "Add todo" })).toBeDisabled();
    await expect(page.getByRole("radiogroup", { name: "Mode" })).toHaveCount(0);
  });
});
