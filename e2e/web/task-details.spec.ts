// The task details dialog from the home stream: opened from a task's title by keyboard and by
// click, its changes saved as one change that the row shows; Escape leaves without saving and
// gives the focus back; Tab stays inside; "Won't do" and "Delete" (after its question) close it.
// axe finds nothing serious with it open. Pictures of both tabs, of a completed (read-only) task
// and of a private task whose texts cannot be read, in light and dark, wide and narrow.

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
const PASSPHRASE = "details passphrase";
const ENTRY = "New todo... or filter by tag";
const SIZES = { wide: { width: 1180, height: 820 }, narrow: { width: 420, height: 620 } };

async function signIn(page: Page) {
  const email = `details-${randomUUID()}@example.org`;
  await createAccount(page.request, { email, password: PASSWORD, displayName: "Dana Details" });
  await page.goto("/app/login");
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Password").fill(PASSWORD);
  await page.getByRole("button", { name: "Sign in" }).click();
  await expect(page.getByPlaceholder(ENTRY)).toBeVisible();
}

const titleButton = (page: Page, rowName: string, title: string) =>
  task(page, rowName, title).getByRole("button", { name: title, exact: true });
const dialog = (page: Page, name: string | RegExp) => page.getByRole("dialog", { name });

/** Whether the focus is inside the open details dialog. */
const focusInDialog = (page: Page) =>
  page.evaluate(() => document.activeElement?.closest("dialog.item-dialog") !== null);

test("a task's details are opened, changed, saved, left, dropped and deleted", async ({ page }) => {
  test.setTimeout(120_000);
  await page.setViewportSize(SIZES.wide);
  await signIn(page);
  const [today, tomorrow] = await Promise.all([localDay(page), localDay(page, 1)]);
  await pushTasks(page, [
    { title: "Water the ferns", due_date: today, position: 0 },
    { title: "Call the plumber", due_date: today, position: 1 },
    { title: "Book the dentist", due_date: tomorrow, position: 2 },
  ]);
  await page.reload();

  // By keyboard: Enter on the title opens the dialog on its first tab; Escape leaves it and the
  // title has the focus again.
  const ferns = titleButton(page, "Today", "Water the ferns");
  await ferns.focus();
  await page.keyboard.press("Enter");
  const fernsDialog = dialog(page, "Water the ferns");
  await expect(fernsDialog).toBeVisible();
  await expect(fernsDialog.getByRole("tab", { name: "Description" })).toBeFocused();
  await expect(fernsDialog.getByRole("textbox", { name: "Description" })).toBeVisible();
  for (let i = 0; i < 25; i++) {
    await page.keyboard.press("Tab");
    expect(await focusInDialog(page), `focus after ${i + 1} Tab presses`).toBe(true);
  }
  await page.keyboard.press("Escape");
  await expect(fernsDialog).toHaveCount(0);
  await expect(ferns).toBeFocused();

  // Escape inside the title editor puts its text back and leaves the dialog open; a title it
  // refuses says so in a toast drawn above the dialog.
  await ferns.click();
  const titleField = fernsDialog.getByRole("combobox", { name: "Title" });
  await titleField.click();
  await page.keyboard.press("End");
  await page.keyboard.type(" soon");
  await page.keyboard.press("Escape");
  await expect(fernsDialog).toBeVisible();
  await expect(titleField).toHaveText("Water the ferns");
  await page.keyboard.type(" with @nobody");
  await page.keyboard.press("Enter");
  const toast = page.getByText("Some @mentions could not be resolved", { exact: false });
  await expect(toast).toBeVisible();
  // The toasts live in a popover raised into the top layer after the dialog.
  await expect(page.locator(".toast-layer")).toHaveJSProperty("popover", "manual");
  expect(
    await page.locator(".toast-layer").evaluate((layer) => layer.matches(":popover-open")),
  ).toBe(true);
  await page.waitForTimeout(500);
  await page.screenshot({ path: join(SCREENSHOTS, "task-details-toast-light-wide.png") });
  await page.keyboard.press("Escape");
  await expect(titleField).toHaveText("Water the ferns");
  // Its buttons take presses over the open dialog, which stays open with the focus inside.
  await page.getByRole("button", { name: "Dismiss" }).click({ timeout: 5_000 });
  await expect(toast).toBeHidden();
  await expect(fernsDialog).toBeVisible();
  await expect(page.locator("[data-sonner-toast]")).toHaveCount(0);
  expect(await focusInDialog(page)).toBe(true);
  await fernsDialog.getByRole("tab", { name: "Description" }).focus();
  await page.keyboard.press("Escape");
  await expect(fernsDialog).toHaveCount(0);

  // By click: the Details tab; axe with the dialog open.
  await ferns.click();
  await fernsDialog.getByRole("tab", { name: "Details" }).click();
  const axe = await new AxeBuilder({ page }).include("dialog.item-dialog").analyze();
  expect(seriousViolations(axe.violations)).toEqual([]);

  await fernsDialog.getByRole("button", { name: "Increase time estimate" }).click();
  await fernsDialog.getByRole("button", { name: "Increase time estimate" }).click();
  await expect(fernsDialog.getByLabel("Time estimate in minutes")).toHaveValue("30");
  await fernsDialog.getByRole("button", { name: "Day after" }).click();
  const time = fernsDialog.getByLabel("Due time");
  await time.fill("25:99");
  await time.blur();
  await expect(
    fernsDialog.getByText("Enter the time as HH:MM, from 00:00 to 23:59."),
  ).toBeVisible();
  await time.fill("9:30");
  await fernsDialog.getByRole("button", { name: "Icon: No icon" }).click();
  await fernsDialog.getByRole("radio", { name: "Star" }).click();
  await fernsDialog.getByRole("button", { name: "Done" }).click();
  await expect(fernsDialog).toHaveCount(0);
  const moved = task(page, "Tomorrow", "Water the ferns");
  await expect(moved).toBeVisible();
  await expect(moved.locator(".task-time")).toHaveText("09:30");
  await expect(task(page, "Today", "Water the ferns")).toHaveCount(0);

  // What was saved is what the dialog shows when opened again.
  await titleButton(page, "Tomorrow", "Water the ferns").click();
  await fernsDialog.getByRole("tab", { name: "Details" }).click();
  await expect(fernsDialog.getByLabel("Time estimate in minutes")).toHaveValue("30");
  await expect(fernsDialog.getByLabel("Due time")).toHaveValue("09:30");
  await expect(fernsDialog.getByRole("button", { name: "Icon: Star" })).toBeVisible();
  await page.keyboard.press("Escape");

  // Escape drops what was changed.
  const plumber = titleButton(page, "Today", "Call the plumber");
  await plumber.click();
  const plumberDialog = dialog(page, "Call the plumber");
  await plumberDialog.getByRole("tab", { name: "Details" }).click();
  await plumberDialog.getByRole("button", { name: "Increase time estimate" }).click();
  await page.keyboard.press("Escape");
  await expect(plumberDialog).toHaveCount(0);
  await plumber.click();
  await plumberDialog.getByRole("tab", { name: "Details" }).click();
  await expect(plumberDialog.getByLabel("Time estimate in minutes")).toHaveValue("");

  // So does a press on the backdrop.
  await plumberDialog.getByRole("button", { name: "Increase time estimate" }).click();
  await page.mouse.click(60, 400);
  await expect(plumberDialog).toHaveCount(0);
  await plumber.click();
  await plumberDialog.getByRole("tab", { name: "Details" }).click();
  await expect(plumberDialog.getByLabel("Time estimate in minutes")).toHaveValue("");

  // "Won't do" drops the task and closes.
  await plumberDialog.getByRole("button", { name: "Won't do" }).click();
  await expect(plumberDialog).toHaveCount(0);
  await expect(task(page, "Today", "Call the plumber")).toHaveCount(0);
  await expect(
    page
      .getByRole("region", { name: "Finished today" })
      .getByRole("img", { name: /Call the plumber/ }),
  ).toBeVisible();

  // "Delete" asks; Cancel keeps the task, Delete removes it.
  await titleButton(page, "Tomorrow", "Book the dentist").click();
  const dentistDialog = dialog(page, "Book the dentist");
  await dentistDialog.getByRole("button", { name: "Delete" }).click();
  const question = page.getByRole("alertdialog", { name: "Delete todo" });
  await expect(question).toContainText(
    "Are you sure you want to delete this todo? This action cannot be undone.",
  );
  await question.getByRole("button", { name: "Cancel" }).click();
  await expect(question).toHaveCount(0);
  await expect(dentistDialog).toBeVisible();
  await dentistDialog.getByRole("button", { name: "Delete" }).click();
  await question.getByRole("button", { name: "Delete" }).click();
  await expect(dentistDialog).toHaveCount(0);
  await expect(task(page, "Tomorrow", "Book the dentist")).toHaveCount(0);
});

test("pictures of the dialog: both tabs, completed and unreadable, light and dark, wide and narrow", async ({
  page,
}) => {
  test.setTimeout(180_000);
  await page.setViewportSize(SIZES.wide);
  await signIn(page);
  const today = await localDay(page);
  await pushTasks(page, [
    {
      title: "Plan the #garden with @nobody",
      description: "Buy **seeds** and <b>soil</b>.\n\n- tomatoes\n- beans",
      due_date: today,
      due_time: "17:30:00",
      duration_minutes: 45,
      icon: "flag",
      position: 0,
    },
    { title: "Sort the photos", due_date: today, position: 1 },
  ]);
  await page.reload();
  await page.getByRole("checkbox", { name: 'Mark "Sort the photos" as done' }).click();

  // A private task whose texts do not open with this window's passphrase.
  const line = page.getByPlaceholder(ENTRY);
  await line.fill("Secret plan");
  await page.getByRole("radio", { name: "Private" }).click();
  const setup = page.getByRole("dialog", { name: "Set Up Encryption" });
  await setup.getByPlaceholder("Passphrase", { exact: true }).fill(PASSPHRASE);
  await setup.getByPlaceholder("Confirm passphrase").fill(PASSPHRASE);
  await setup.getByRole("button", { name: "Set Up Encryption" }).click();
  await expect(setup).toHaveCount(0);
  await expect(page.getByRole("radio", { name: "Private" })).toHaveAttribute(
    "aria-checked",
    "true",
  );
  await line.press("Enter");
  await expect(page.getByRole("button", { name: "Secret plan", exact: true })).toBeVisible();
  await pushTasks(page, [
    { title: "gAAAAABnot-a-real-token", privacy: "private", due_date: today, position: 2 },
  ]);
  await page.reload();
  // The passphrase stays for the window's session (unlocked again here when the page has not
  // picked it up yet); the bogus token then fails to decrypt.
  const bogus = page.locator(".task-item").filter({ hasText: /gAAAAABnot-a-real-token|•••••/ });
  await expect(bogus).toBeVisible();
  const unlockButton = page.getByRole("button", { name: "Unlock", exact: true });
  if (await unlockButton.isVisible()) {
    await unlockButton.click();
    const unlock = page.getByRole("dialog", { name: "Unlock Private Items" });
    await unlock.getByPlaceholder("Passphrase", { exact: true }).fill(PASSPHRASE);
    await unlock.getByRole("button", { name: "Unlock" }).click();
    await expect(unlock).toHaveCount(0);
  }
  const bogusTitle = bogus.getByRole("button", { name: "gAAAAABnot-a-real-token", exact: true });
  await expect(bogusTitle).toBeVisible({ timeout: 10_000 });

  for (const scheme of ["light", "dark"] as const) {
    // The scheme is applied as the page loads.
    await page.emulateMedia({ colorScheme: scheme });
    await page.reload();
    await expect(page.locator("html")).toHaveClass(
      scheme === "dark" ? /\bdark\b/ : /^(?!.*\bdark\b)/,
    );
    await expect(bogusTitle).toBeVisible({ timeout: 10_000 });
    for (const [size, viewport] of Object.entries(SIZES)) {
      await page.setViewportSize(viewport);
      const shot = (name: string) =>
        page.screenshot({ path: join(SCREENSHOTS, `task-details-${name}-${scheme}-${size}.png`) });

      await page
        .getByRole("button", { name: "Plan the #garden with @nobody", exact: true })
        .click();
      const garden = dialog(page, "Plan the #garden with @nobody");
      await expect(
        garden.getByText("Buy **seeds** and <b>soil</b>.", { exact: false }),
      ).toBeVisible();
      await shot("description");
      await garden.getByRole("tab", { name: "Details" }).click();
      await expect(garden.getByLabel("Due time")).toHaveValue("17:30");
      await shot("details");
      if (size === "wide") {
        const axe = await new AxeBuilder({ page }).include("dialog.item-dialog").analyze();
        expect(seriousViolations(axe.violations), `${scheme} details`).toEqual([]);
      }
      await page.keyboard.press("Escape");

      await page.getByRole("button", { name: "Sort the photos", exact: true }).click();
      const photos = dialog(page, "Sort the photos");
      await photos.getByRole("tab", { name: "Details" }).click();
      await expect(photos.getByLabel("Time estimate in minutes")).toBeDisabled();
      await shot("completed");
      await page.keyboard.press("Escape");

      await bogusTitle.click();
      const locked = dialog(page, "•••••");
      await expect(locked.locator(".details-title")).toHaveText("•••••");
      await shot("locked");
      await page.keyboard.press("Escape");
      await expect(locked).toHaveCount(0);
    }
  }
});
