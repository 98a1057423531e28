// Pinning from a row's info pill: a task due tomorrow is pinned to Today from the details popover
// and shows there with the pin mark; a pin carried from three days ago offers its unpin action with
// the red dot and "3 days ago"; a task new today is hidden from Today and waits under Later. The
// popover works from the keyboard, passes axe, and is photographed open in light and dark.

import AxeBuilder from "@axe-core/playwright";
import { expect, test, type Page } from "@playwright/test";
import { randomUUID } from "node:crypto";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { seriousViolations } from "../support/axe-findings";
import { createAccount } from "./accounts";
import { localDay, pushTasks, task } from "./stream";

const SCREENSHOTS = join(dirname(fileURLToPath(import.meta.url)), "..", "screenshots");
const PASSWORD = "a long enough secret";

const pill = (page: Page, rowName: string, title: string) =>
  task(page, rowName, title).getByRole("button", { name: new RegExp(`About: ${title}$`) });
const popover = (page: Page) => page.getByRole("dialog", { name: "About this item" });

test("tasks are pinned to Today, unpinned and hidden from a row's details popover", async ({
  page,
}) => {
  test.setTimeout(90_000);
  const email = `pins-${randomUUID()}@example.org`;
  await createAccount(page.request, { email, password: PASSWORD, displayName: "Pia Pins" });
  await page.setViewportSize({ width: 1180, height: 820 });
  await page.goto("/app/login");
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Password").fill(PASSWORD);
  await page.getByRole("button", { name: "Sign in" }).click();
  const entry = page.getByPlaceholder("New todo... or filter by tag");
  await expect(entry).toBeVisible();

  const [tomorrow, threeDaysAgo, tenDaysAgo] = await Promise.all(
    [1, -3, -10].map((n) => localDay(page, n)),
  );
  await pushTasks(page, [
    { title: "Call the dentist", due_date: tomorrow, position: 0 },
    { title: "Renew the passport", pinned_to_today_date: threeDaysAgo, position: 1 },
    { title: "File the taxes", due_date: tenDaysAgo, position: 2 },
  ]);
  await page.reload();

  // The keyboard opens the popover on its first action; Escape closes it and the pill has focus.
  const dentist = pill(page, "Tomorrow", "Call the dentist");
  await dentist.focus();
  await page.keyboard.press("Enter");
  await expect(popover(page)).toBeVisible();
  await expect(popover(page).getByRole("button", { name: "Pin to Today" })).toBeFocused();
  await expect(popover(page).getByRole("button", { name: /Unpin|Hide/ })).toHaveCount(0);
  await page.keyboard.press("Escape");
  await expect(popover(page)).toHaveCount(0);
  await expect(dentist).toBeFocused();
  await expect(dentist).toHaveAttribute("aria-expanded", "false");

  // A pin carried forward: the unpin action with the red dot and how long ago it was pinned.
  const passport = pill(page, "Today", "Renew the passport");
  await expect(task(page, "Today", "Renew the passport")).toBeVisible();
  await expect(
    task(page, "Today", "Renew the passport").getByRole("img", { name: "Pinned to Today" }),
  ).toBeVisible();
  // Late by its due date: the pill says by how much, and the popover offers no pin action.
  const taxes = pill(page, "Quorvel", "File the taxes");
  await expect(taxes).toHaveText("10d");
  await taxes.click();
  await expect(popover(page).getByRole("definition")).toHaveText("10d");
  await expect(popover(page).getByRole("button")).toHaveCount(0);
  await page.keyboard.press("Escape");
  await expect(taxes).toBeFocused();

  for (const scheme of ["light", "dark"] as const) {
    await page.emulateMedia({ colorScheme: scheme });
    await page.reload();
    await passport.click();
    const unpin = popover(page).getByRole("button", { name: /Unpin from Today/ });
    await expect(unpin).toContainText("3 days ago");
    await expect(unpin.locator(".task-info-dot")).toBeVisible();
    await expect(popover(page).getByRole("button", { name: "Pin to Today" })).toHaveCount(0);
    const results = await new AxeBuilder({ page }).analyze();
    expect(seriousViolations(results.violations), scheme).toEqual([]);
    await page.screenshot({
      path: join(SCREENSHOTS, `pins-popover-${scheme}.png`),
      clip: { x: 240, y: 0, width: 780, height: 520 },
    });
    await page.keyboard.press("Escape");
    await expect(popover(page)).toHaveCount(0);
    await expect(passport).toBeFocused();
  }
  await page.emulateMedia({ colorScheme: "light" });

  // Pinning the task due tomorrow: it moves to Today and carries the pin mark, also after a reload.
  await dentist.click();
  await popover(page).getByRole("button", { name: "Pin to Today" }).click();
  await expect(task(page, "Tomorrow", "Call the dentist")).toHaveCount(0);
  const pinned = task(page, "Today", "Call the dentist");
  await expect(pinned.getByRole("img", { name: "Pinned to Today" })).toBeVisible();
  await page.reload();
  await expect(pinned.getByRole("img", { name: "Pinned to Today" })).toBeVisible();
  await pill(page, "Today", "Call the dentist").click();
  await expect(popover(page).getByRole("button", { name: "Unpin from Today" })).not.toContainText(
    "ago",
  );
  await page.keyboard.press("Escape");

  // A task new today offers "Hide from Today" and then waits under Later.
  await entry.fill("Sort the mail");
  await entry.press("Enter");
  await expect(task(page, "Today", "Sort the mail")).toBeVisible();
  await pill(page, "Today", "Sort the mail").click();
  await expect(popover(page).getByRole("button", { name: "Pin to Today" })).toHaveCount(0);
  await popover(page).getByRole("button", { name: "Hide from Today" }).click();
  await expect(task(page, "Today", "Sort the mail")).toHaveCount(0);
  await page.getByRole("link", { name: /^Later/ }).click();
  await expect(task(page, "Later", "Sort the mail")).toBeVisible();
  await page.reload();
  await page.getByRole("link", { name: /^Later/ }).click();
  await expect(task(page, "Later", "Sort the mail")).toBeVisible();
});
