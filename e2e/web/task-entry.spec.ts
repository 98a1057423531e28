// Typing a task in plain language: its date phrase becomes the task's day and time, the title
// keeps the rest; offline the task is created as typed and gets its date once the service is back.

import { expect, test, type Page } from "@playwright/test";
import { randomUUID } from "node:crypto";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { setServiceMode } from "../support/service-mode";
import { createAccount } from "./accounts";
import { row } from "./stream";

const SCREENSHOTS = join(dirname(fileURLToPath(import.meta.url)), "..", "screenshots");
const PASSWORD = "a long enough secret";

async function add(page: Page, text: string) {
  const entry = page.getByPlaceholder("New todo... or filter by tag");
  await expect(entry).toBeEnabled();
  await entry.fill(text);
  await entry.press("Enter");
  await expect(entry).toHaveValue("");
}

test("a typed date phrase sets the day and time; offline the date follows once back", async ({
  page,
}) => {
  test.setTimeout(90_000);
  const email = `entry-${randomUUID()}@example.org`;
  await createAccount(page.request, { email, password: PASSWORD, displayName: "Ema Entry" });
  await page.setViewportSize({ width: 1180, height: 820 });
  await page.goto("/app/login");
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Password").fill(PASSWORD);
  await page.getByRole("button", { name: "Sign in" }).click();
  await expect(page.getByPlaceholder("New todo... or filter by tag")).toBeEnabled();

  await add(page, "call mom tomorrow at 9 #family");
  const call = row(page, "Tomorrow").getByRole("listitem").filter({ hasText: "call mom" });
  await expect(call).toContainText("09:00");
  await expect(call.locator(".todo-hashtag")).toHaveText("#family");
  await expect(call).not.toContainText("tomorrow");

  await add(page, "zítra v 9 zavolat babičce");
  await expect(
    row(page, "Tomorrow").getByRole("listitem").filter({ hasText: "zavolat babičce" }),
  ).toContainText("09:00");
  await page.screenshot({ path: join(SCREENSHOTS, "task-entry-parsed.png"), fullPage: true });

  // The service stops: the task is created with the text as typed and the toast says the date
  // comes later; once the service is back the task moves to its day.
  // First only the service is gone (the device still reports a network), then the device too.
  await setServiceMode("down");
  try {
    await add(page, "feed the cat tomorrow at 8");
    await expect(
      page.getByText("Date parsing will finish when you are back online."),
    ).toBeVisible();
    const deferred = page.getByText("Date parsing will finish when you are back online.");
    await expect(deferred).toHaveCount(0, { timeout: 10_000 }); // the first toast has gone
    await page.context().setOffline(true);
    await add(page, "water the ferns tomorrow at 7");
    await expect(deferred).toBeVisible();
    await expect(
      row(page, "Today").getByRole("listitem").filter({ hasText: "water the ferns tomorrow at 7" }),
    ).toBeVisible();
  } finally {
    await page.context().setOffline(false);
    await setServiceMode("up");
  }
  const cat = row(page, "Tomorrow").getByRole("listitem").filter({ hasText: "feed the cat" });
  await expect(cat).toContainText("08:00", { timeout: 30_000 });
  const ferns = row(page, "Tomorrow").getByRole("listitem").filter({ hasText: "water the ferns" });
  await expect(ferns).toContainText("07:00", { timeout: 30_000 });
  await expect(ferns).not.toContainText("tomorrow");
});
