// The main flow with the keyboard alone (Tab, Shift+Tab, Enter, Space, Escape and typing): sign
// in, add a task, complete it, open settings and come back. Nothing is clicked; each step first
// tabs to its control, so a control that Tab cannot reach fails the test.

import { expect, test, type Locator, type Page } from "@playwright/test";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { createAccount } from "./accounts";

const SCREENSHOTS = join(dirname(fileURLToPath(import.meta.url)), "..", "screenshots");
const PASSWORD = "a long enough secret";
const TITLE = "Return the library books";

/** Presses Tab (or Shift+Tab) until `target` has the focus; fails after `limit` presses. */
async function tabTo(page: Page, target: Locator, { back = false, limit = 40 } = {}) {
  for (let presses = 0; presses <= limit; presses++) {
    if (await target.evaluate((element) => element === document.activeElement)) return;
    await page.keyboard.press(back ? "Shift+Tab" : "Tab");
  }
  throw new Error(`${target} was not reached with ${limit} presses of ${back ? "Shift+" : ""}Tab`);
}

test("sign in, add and complete a task, visit settings and return, by keyboard only", async ({
  page,
  request,
}) => {
  test.setTimeout(60_000);
  const email = `keys-${Date.now()}@example.test`;
  await createAccount(request, { email, password: PASSWORD, displayName: "Kai Keys" });
  await page.setViewportSize({ width: 1180, height: 820 });

  await page.goto("/app/login");
  await tabTo(page, page.getByLabel("Email"));
  await page.keyboard.type(email);
  await tabTo(page, page.getByLabel("Password"));
  await page.keyboard.type(PASSWORD);
  await page.keyboard.press("Enter");

  // Home puts the focus on the quick-add line once the list has loaded.
  const entry = page.getByPlaceholder("New todo... or filter by tag");
  await expect(entry).toBeFocused();
  await page.keyboard.type(TITLE);
  await page.keyboard.press("Enter");
  const check = page.getByRole("checkbox", { name: `Mark "${TITLE}" as done` });
  await expect(check).toBeEnabled();
  await expect(entry).toBeFocused();

  await tabTo(page, check);
  // The focus shows: the check wears the focus ring.
  await expect(check).toHaveCSS("outline-style", "solid");
  await page.screenshot({ path: join(SCREENSHOTS, "keyboard-check-focused.png") });
  await page.keyboard.press("Space");
  const uncheck = page.getByRole("checkbox", { name: `Mark "${TITLE}" as not done` });
  await expect(uncheck).toBeChecked();

  // The sync pop-over opens with Enter and Escape closes it, handing the focus back.
  const sync = page.getByRole("navigation").getByRole("button", { name: /^Sync\b/ });
  await tabTo(page, sync);
  await page.keyboard.press("Enter");
  await expect(page.getByRole("dialog", { name: "Sync" })).toBeVisible();
  await page.keyboard.press("Escape");
  await expect(page.getByRole("dialog", { name: "Sync" })).toBeHidden();
  await expect(sync).toBeFocused();

  // Settings sit behind the avatar, on the profile page.
  await tabTo(page, page.getByRole("link", { name: "Kai Keys" }));
  await page.keyboard.press("Enter");
  await expect(page.getByRole("heading", { level: 1, name: "Kai Keys" })).toBeVisible();
  const settings = page.getByRole("link", { name: "Settings" });
  await tabTo(page, settings);
  await page.screenshot({ path: join(SCREENSHOTS, "keyboard-profile-settings-focused.png") });
  await page.keyboard.press("Enter");
  await expect(page.getByRole("heading", { level: 1, name: "Settings" })).toBeVisible();
  await expect(page).toHaveURL(/\/app\/settings$/);

  // Back home through the rail, reached backwards from wherever the focus is now.
  const today = page.getByRole("link", { name: "Today" });
  await tabTo(page, today, { back: true });
  await page.keyboard.press("Enter");
  await expect(page).toHaveURL(/\/app\/?$/);
  await expect(uncheck).toBeChecked();
  await page.screenshot({ path: join(SCREENSHOTS, "keyboard-back-home.png") });
});
