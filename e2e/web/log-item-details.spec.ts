// A log entry's details dialog as a person uses it: an entry made in Log mode is opened from the
// sidebar, edited (title with a hashtag, time and time spent by their buttons, the date), saved
// and seen on the home screen, after a reload and on the service, and deleted after the
// confirmation; Escape and the backdrop leave without saving. An edit made while the service is
// stopped reaches it once it is back; a time typed as "25:99" is refused with a clear error and
// nothing typed is lost.

import AxeBuilder from "@axe-core/playwright";
import { expect, test, type Locator, type Page } from "@playwright/test";
import { randomUUID } from "node:crypto";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { seriousViolations } from "../support/axe-findings";
import { setServiceMode } from "../support/service-mode";
import { createAccount } from "./accounts";
import { localDay } from "./stream";

test.describe.configure({ mode: "serial" });

const SCREENSHOTS = join(dirname(fileURLToPath(import.meta.url)), "..", "screenshots");
const PASSWORD = "a long enough secret";
const ENTRY = "New todo... or filter by tag";

async function signIn(page: Page) {
  const email = `log-details-${randomUUID()}@example.org`;
  await createAccount(page.request, { email, password: PASSWORD, displayName: "Lena Log" });
  await page.setViewportSize({ width: 1180, height: 820 });
  await page.goto("/app/login");
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Password").fill(PASSWORD);
  await page.getByRole("button", { name: "Sign in" }).click();
  await expect(page.getByPlaceholder(ENTRY)).toBeEnabled({ timeout: 20_000 });
}

/** A log entry made in the quick-add line's Log mode. */
async function logEntry(page: Page, title: string) {
  const entry = page.getByPlaceholder(ENTRY);
  await entry.fill(title);
  await page.getByRole("radio", { name: "Log" }).click();
  await entry.press("Enter");
  await expect(page.getByText("Log entry created")).toBeVisible();
  await expect(logs(page).getByRole("button", { name: new RegExp(title) })).toBeVisible();
}

const logs = (page: Page): Locator =>
  page.getByRole("complementary", { name: "Activity sidebar" }).locator(".sidebar-block").nth(1);

async function open(page: Page, title: RegExp | string): Promise<Locator> {
  await logs(page).getByRole("button", { name: title }).click();
  const dialog = page.getByRole("dialog", { name: "Log entry" });
  await expect(dialog).toBeVisible();
  return dialog;
}

/** The service's live log items, once the sync has pushed them. */
async function serviceLogItems(page: Page) {
  const answer = await page.request.get("/app/api/sync/bootstrap");
  expect(answer.status()).toBe(200);
  const body = (await answer.json()) as { log_items?: Record<string, unknown>[] };
  return (body.log_items ?? []).filter((item) => !item.deleted_at);
}

const titleField = (dialog: Locator) => dialog.getByRole("combobox", { name: "Title" });

test.afterAll(async () => {
  await setServiceMode("up");
});

test("a log entry is opened, edited, saved, seen after a reload and deleted", async ({ page }) => {
  test.setTimeout(120_000);
  await signIn(page);
  await logEntry(page, "stretching");

  let dialog = await open(page, /stretching/);
  // The title gains a hashtag; leaving the title keeps it.
  await titleField(dialog).click();
  await page.keyboard.press("End");
  await page.keyboard.type(" #yoga ");
  await dialog.getByRole("textbox", { name: "Time", exact: true }).fill("7:05");
  await dialog.getByRole("button", { name: "Increase time", exact: true }).click();
  await dialog.getByRole("button", { name: "Increase time", exact: true }).click();
  await expect(dialog.getByRole("textbox", { name: "Time", exact: true })).toHaveValue("07:30");
  const spent = dialog.getByRole("group", { name: "Time spent" });
  await expect(spent.getByRole("button", { name: "Decrease time spent" })).toBeDisabled();
  await spent.getByRole("button", { name: "Increase time spent" }).click();
  await spent.getByRole("button", { name: "Increase time spent" }).click();
  await expect(dialog.getByRole("textbox", { name: "Time spent" })).toHaveValue("30");
  await dialog.getByRole("button", { name: "Save" }).click();
  await expect(dialog).toBeHidden();

  const row = logs(page).getByRole("button", { name: /stretching #yoga/ });
  await expect(row).toContainText("07:30");
  await expect
    .poll(async () => (await serviceLogItems(page))[0], { timeout: 30_000 })
    .toMatchObject({
      title: "stretching #yoga",
      logged_time: "07:30:00",
      duration_minutes: 30,
      hashtags: [expect.objectContaining({ name: "yoga" })],
    });
  await page.reload();
  await expect(logs(page).getByRole("button", { name: /stretching #yoga/ })).toContainText("07:30");

  // Focus goes back to the row that opened the dialog; Escape cancels without saving.
  dialog = await open(page, /stretching #yoga/);
  await dialog.getByRole("button", { name: "Increase time spent" }).click();
  await page.keyboard.press("Escape");
  await expect(dialog).toBeHidden();
  await expect(logs(page).getByRole("button", { name: /stretching #yoga/ })).toBeFocused();
  // So does a press on the backdrop; Tab stays inside the dialog.
  dialog = await open(page, /stretching #yoga/);
  await dialog.getByRole("button", { name: "Increase time spent" }).click();
  await expect(dialog.getByRole("textbox", { name: "Time spent" })).toHaveValue("45");
  await dialog.getByRole("button", { name: "Save" }).focus();
  await page.keyboard.press("Tab");
  await expect(dialog.getByRole("button", { name: "Close without saving" })).toBeFocused();
  await page.mouse.click(60, 400);
  await expect(dialog).toBeHidden();
  dialog = await open(page, /stretching #yoga/);
  await expect(dialog.getByRole("textbox", { name: "Time spent" })).toHaveValue("30");
  await page.keyboard.press("Escape");

  // A time that cannot be read is refused with a clear error; nothing typed is lost.
  dialog = await open(page, /stretching #yoga/);
  await dialog.getByRole("textbox", { name: "Time spent" }).fill("45");
  await dialog.getByRole("textbox", { name: "Time", exact: true }).fill("25:99");
  await dialog.getByRole("button", { name: "Save" }).click();
  await expect(dialog.getByRole("alert")).toHaveText("The time must be a time of day (HH:MM).");
  await expect(dialog).toBeVisible();
  await expect(dialog.getByRole("textbox", { name: "Time", exact: true })).toHaveValue("25:99");
  await expect(dialog.getByRole("textbox", { name: "Time spent" })).toHaveValue("45");
  await dialog.getByRole("textbox", { name: "Time", exact: true }).fill("07:45");
  await dialog.getByRole("button", { name: "Save" }).click();
  await expect(dialog).toBeHidden();
  await expect(logs(page).getByRole("button", { name: /stretching #yoga/ })).toContainText("07:45");

  // Deleting asks first; Cancel keeps the entry.
  dialog = await open(page, /stretching #yoga/);
  await dialog.getByRole("button", { name: "Delete" }).click();
  const confirm = page.getByRole("alertdialog", { name: "Delete log entry" });
  await expect(confirm).toContainText(
    "Are you sure you want to delete this log entry? This action cannot be undone.",
  );
  await confirm.getByRole("button", { name: "Cancel" }).click();
  await expect(confirm).toBeHidden();
  await expect(dialog).toBeVisible();
  await dialog.getByRole("button", { name: "Delete" }).click();
  await confirm.getByRole("button", { name: "Delete" }).click();
  await expect(dialog).toBeHidden();
  await expect(logs(page).getByRole("button", { name: /stretching/ })).toHaveCount(0);
  await expect.poll(async () => serviceLogItems(page), { timeout: 30_000 }).toEqual([]);
});

test("moving an entry to the day before takes it out of today's Logs", async ({ page }) => {
  test.setTimeout(90_000);
  await signIn(page);
  await logEntry(page, "reading");
  const yesterday = await localDay(page, -1);
  const dialog = await open(page, /reading/);
  await dialog
    .getByRole("group", { name: "Date" })
    .getByRole("button", { name: "Day before" })
    .click();
  await expect(dialog.getByRole("group", { name: "Date" })).toContainText("Yesterday");
  await dialog.getByRole("button", { name: "Save" }).click();
  await expect(dialog).toBeHidden();
  await expect(logs(page).getByRole("button", { name: /reading/ })).toHaveCount(0);
  await expect
    .poll(async () => (await serviceLogItems(page))[0], { timeout: 30_000 })
    .toMatchObject({ title: "reading", logged_date: yesterday });
});

test("an edit made while the service is stopped reaches it once it is back", async ({ page }) => {
  test.setTimeout(150_000);
  await signIn(page);
  await logEntry(page, "walk");
  await expect
    .poll(async () => (await serviceLogItems(page)).map((item) => item.title), {
      timeout: 30_000,
    })
    .toEqual(["walk"]);

  await setServiceMode("down");
  const dialog = await open(page, /walk/);
  await titleField(dialog).click();
  await page.keyboard.press("End");
  await page.keyboard.type(" in the park");
  await dialog.getByRole("button", { name: "Save" }).click();
  await expect(dialog).toBeHidden();
  await expect(logs(page).getByRole("button", { name: /walk in the park/ })).toBeVisible();

  await setServiceMode("up");
  await expect
    .poll(async () => (await serviceLogItems(page)).map((item) => item.title), {
      timeout: 100_000,
      intervals: [1000],
    })
    .toEqual(["walk in the park"]);
});

for (const scheme of ["light", "dark"] as const) {
  test(`the dialog in ${scheme}: axe finds nothing serious; wide and narrow screenshots`, async ({
    page,
  }) => {
    test.setTimeout(90_000);
    await page.emulateMedia({ colorScheme: scheme });
    await signIn(page);
    await logEntry(page, "swim #pool");
    const dialog = await open(page, /swim/);
    await dialog.getByRole("button", { name: "Increase time spent" }).click();
    await dialog.getByRole("textbox", { name: "Description" }).fill("Ten lengths, *easy* pace.");
    const axe = async (label: string) => {
      const results = await new AxeBuilder({ page }).include("dialog[open]").analyze();
      expect.soft(seriousViolations(results.violations), `${label} (${scheme})`).toEqual([]);
    };
    await axe("wide dialog");
    await page.screenshot({ path: join(SCREENSHOTS, `log-item-dialog-wide-${scheme}.png`) });

    await dialog.getByRole("button", { name: "Delete" }).click();
    await axe("delete confirmation");
    await page.screenshot({ path: join(SCREENSHOTS, `log-item-delete-wide-${scheme}.png`) });
    await page.keyboard.press("Escape");
    await expect(page.getByRole("alertdialog", { name: "Delete log entry" })).toBeHidden();
    await expect(dialog).toBeVisible();

    await page.setViewportSize({ width: 420, height: 620 });
    await axe("narrow dialog");
    await page.screenshot({ path: join(SCREENSHOTS, `log-item-dialog-narrow-${scheme}.png`) });
    await dialog.getByRole("button", { name: /pick from calendar/ }).click();
    await page.locator(".rdp-root").scrollIntoViewIfNeeded();
    await expect(page.locator(".rdp-root")).toBeInViewport();
    await axe("narrow dialog with the calendar");
    await page.screenshot({
      path: join(SCREENSHOTS, `log-item-dialog-narrow-calendar-${scheme}.png`),
    });
  });
}
