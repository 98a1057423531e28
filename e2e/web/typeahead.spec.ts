// The quick-add line's suggestion menus, worked from the keyboard as a person would: a hashtag
// taken from the menu, a friend's name with a blank in it, Escape, a mention nobody picked, and
// title chips clicked into the line. Axe has nothing serious to say with a menu open.

import AxeBuilder from "@axe-core/playwright";
import { expect, test, type Locator, type Page } from "@playwright/test";
import { randomUUID } from "node:crypto";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { animationsSettled, seriousViolations } from "../support/axe-findings";
import { createAccount } from "./accounts";
import { pushTasks, row, task } from "./stream";

const SCREENSHOTS = join(dirname(fileURLToPath(import.meta.url)), "..", "screenshots");
const PASSWORD = "a long enough secret";
const UNRESOLVED = "Some @mentions could not be resolved — person not found or sharing not enabled";

/** A signed-in user who follows "Ann Lee", who lets them share tasks with her, and has a task
 * tagged #family. */
async function userWithFriend(page: Page) {
  const email = `typeahead-${randomUUID()}@example.test`;
  const friend = `ann-${randomUUID()}@example.test`;
  await createAccount(page.request, { email, password: PASSWORD, displayName: "Tea Typer" });
  await createAccount(page.request, { email: friend, password: PASSWORD, displayName: "Ann Lee" });
  const follow = await page.request.post("/__dev/follows", {
    data: { follower: email, followed: friend, allow_sharing: true },
  });
  expect(follow.status()).toBe(201);
  const login = await page.request.post("/app/api/auth/login", {
    data: { email, password: PASSWORD },
  });
  expect(login.status()).toBe(200);
  await pushTasks(page, [
    { title: "Visit grandma #family", hashtags: ["family"] },
    { title: "Fix the bike #fun", hashtags: ["fun"] },
  ]);
  await page.goto("/app/");
  const entry = page.getByRole("combobox", { name: "New todo... or filter by tag" });
  await expect(entry).toBeEnabled();
  await expect(entry).toBeFocused();
  await expect(task(page, "Today", "Visit grandma")).toBeVisible();
  return { entry, friendEmail: friend };
}

const listbox = (page: Page) => page.getByRole("listbox");

async function boxOf(locator: Locator) {
  const box = await locator.boundingBox();
  if (!box) throw new Error("the element is not shown");
  return box;
}

test("hashtags and friends are taken from the menus with the keyboard alone", async ({ page }) => {
  test.setTimeout(60_000);
  await page.setViewportSize({ width: 1180, height: 820 });
  const { entry } = await userWithFriend(page);

  await page.keyboard.type("buy a cake #fa");
  const tags = page.getByRole("listbox", { name: "Hashtag suggestions" });
  await expect(tags.getByRole("option")).toHaveText(["#family"]);
  await expect(entry).toHaveAttribute("aria-expanded", "true");
  await page.keyboard.press("ArrowDown");
  const family = tags.getByRole("option", { name: "#family" });
  await expect(family).toHaveAttribute("aria-selected", "true");
  await expect(entry).toHaveAttribute(
    "aria-activedescendant",
    (await family.getAttribute("id")) ?? "",
  );
  // The menu hangs under the caret, 8 px below the line of text.
  const [line, menu] = [await boxOf(entry), await boxOf(tags)];
  expect(menu.y).toBeGreaterThan(line.y + line.height / 2);
  expect(menu.y).toBeLessThan(line.y + line.height + 12);
  expect(menu.x).toBeGreaterThan(line.x + 40); // at the caret, not at the line's start
  await page.keyboard.press("Enter");
  // Enter took the entry; the form was not submitted.
  await expect(entry).toHaveValue("buy a cake #family ");
  await expect(listbox(page)).toHaveCount(0);
  await expect(entry).toHaveAttribute("aria-expanded", "false");

  // A display name with a blank: the menu stays open over "Ann L".
  await page.keyboard.type("with @Ann L");
  const people = page.getByRole("listbox", { name: "People to mention" });
  await expect(people.getByRole("option")).toHaveCount(1);
  await expect(people.getByRole("option", { name: "Ann Lee", exact: true })).toBeVisible();
  await page.keyboard.press("Enter");
  await expect(entry).toHaveValue("buy a cake #family with @Ann Lee ");
  // Taken, she is not suggested again.
  await page.keyboard.type("@Ann");
  await expect(listbox(page)).toHaveCount(0);
  await page.keyboard.press("Backspace");
  await page.keyboard.press("Backspace");
  await page.keyboard.press("Backspace");
  await page.keyboard.press("Backspace");
  await page.keyboard.press("Enter");
  await expect(entry).toHaveValue("");
  const created = task(page, "Today", "buy a cake");
  await expect(created.locator(".todo-mention")).toHaveText("@Ann Lee", { timeout: 15_000 });
  await expect(created.locator(".todo-hashtag")).toHaveText("#family");
  await expect(page.getByText(UNRESOLVED)).toHaveCount(0);

  // ArrowUp from nothing highlights the last entry, ArrowDown wraps round to the first; Escape
  // closes the menu and keeps the text, and the next keystroke opens it again.
  await page.keyboard.type("#f");
  const options = tags.getByRole("option");
  await expect(options).toHaveText(["#family", "#fun"]);
  await page.keyboard.press("ArrowUp");
  await expect(options.nth(1)).toHaveAttribute("aria-selected", "true");
  await page.keyboard.press("ArrowDown");
  await expect(options.nth(0)).toHaveAttribute("aria-selected", "true");
  await page.keyboard.press("Escape");
  await expect(listbox(page)).toHaveCount(0);
  await expect(entry).toHaveValue("#f");
  await page.keyboard.type("u");
  await expect(options).toHaveText(["#fun"]);
  await page.keyboard.press("Escape");
  await entry.fill("");

  // A mention typed without picking anyone: created without mentions, and the toast says so.
  await page.keyboard.type("ask @Bob Roe about the bike");
  await expect(listbox(page)).toHaveCount(0);
  await page.keyboard.press("Enter");
  await expect(page.getByText(UNRESOLVED)).toBeVisible();
  await expect(task(page, "Today", "ask @Bob Roe")).toBeVisible();
});

test("a title chip clicked goes into the line at the caret while it holds text", async ({
  page,
}) => {
  await page.setViewportSize({ width: 1180, height: 820 });
  const { entry } = await userWithFriend(page);
  const chip = task(page, "Today", "Visit grandma").locator(".todo-hashtag");

  // An empty line takes nothing (filters come with the tag tools).
  await chip.click();
  await expect(entry).toHaveValue("");

  await page.keyboard.type("bring flowers");
  await page.keyboard.press("Home");
  await chip.click();
  await expect(entry).toHaveValue("#family bring flowers");
  await expect(entry).toBeFocused();
  await page.keyboard.press("End");
  await chip.click();
  await expect(entry).toHaveValue("#family bring flowers #family ");
  await page.keyboard.type("x");
  await expect(entry).toHaveValue("#family bring flowers #family x");

  // A command line is left alone.
  await entry.fill("/filter:");
  await chip.click();
  await expect(entry).toHaveValue("/filter:");
});

for (const scheme of ["light", "dark"] as const) {
  test(`an open menu, wide and narrow, ${scheme}: pictures and axe`, async ({ page }) => {
    test.setTimeout(60_000);
    await page.emulateMedia({ colorScheme: scheme });
    await page.setViewportSize({ width: 1180, height: 820 });
    await userWithFriend(page);
    await pushTasks(page, [
      { title: "Plan the trip #fitness #finance", hashtags: ["fitness", "finance"] },
    ]);
    await page.reload();
    // Its placeholder, and so its name, is shorter on a narrow screen.
    const entry = page.getByRole("combobox", { name: /^New todo\.\.\./ });
    await expect(entry).toBeFocused();
    await expect(row(page, "Today").getByText("Plan the trip")).toBeVisible();

    await page.keyboard.type("pack the bags for the long weekend away #f");
    const tags = page.getByRole("listbox", { name: "Hashtag suggestions" });
    await expect(tags.getByRole("option")).toHaveCount(4);
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("ArrowDown");
    await page.evaluate(() => document.fonts.ready);
    await animationsSettled(page);
    await page.screenshot({ path: join(SCREENSHOTS, `typeahead-wide-${scheme}.png`) });
    const wide = await new AxeBuilder({ page }).analyze();
    expect(seriousViolations(wide.violations)).toEqual([]);

    await page.setViewportSize({ width: 420, height: 620 });
    await entry.fill("");
    await page.keyboard.type("lunch with @An");
    const people = page.getByRole("listbox", { name: "People to mention" });
    await expect(people.getByRole("option", { name: "Ann Lee" })).toBeVisible();
    await page.keyboard.press("ArrowDown");
    // The menu stays inside the window.
    const box = await boxOf(people);
    expect(box.x + box.width).toBeLessThanOrEqual(420);
    await animationsSettled(page);
    await page.screenshot({ path: join(SCREENSHOTS, `typeahead-narrow-${scheme}.png`) });
    const narrow = await new AxeBuilder({ page }).analyze();
    expect(seriousViolations(narrow.violations)).toEqual([]);
  });
}
