// The day rows of the home stream as a person uses them: tasks due yesterday, today and tomorrow
// land in the past-due row, Today and Tomorrow; completing, dropping and restoring move them; a
// daily recurring task leaves Today once done; and with the service stopped, completing a
// recurring task fails visibly and loses nothing.

import { expect, test, type Page } from "@playwright/test";
import { randomUUID } from "node:crypto";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { setServiceMode } from "../support/service-mode";
import { createAccount } from "./accounts";
import { localDay, pushTasks, row, task } from "./stream";

const SCREENSHOTS = join(dirname(fileURLToPath(import.meta.url)), "..", "screenshots");
const PASSWORD = "a long enough secret";

const check = (page: Page, rowName: string, title: string) =>
  task(page, rowName, title).getByRole("checkbox", { name: `Mark "${title}" as done` });

test("tasks sit in the day rows and move as they are completed, dropped and restored", async ({
  page,
}) => {
  test.setTimeout(90_000);
  const email = `rows-${randomUUID()}@example.org`;
  await createAccount(page.request, { email, password: PASSWORD, displayName: "Rhea Rows" });
  await page.setViewportSize({ width: 1180, height: 820 });
  await page.goto("/app/login");
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Password").fill(PASSWORD);
  await page.getByRole("button", { name: "Sign in" }).click();
  await expect(page.getByPlaceholder("New todo... or filter by tag")).toBeVisible();

  const [yesterday, today, tomorrow, weekAgo] = await Promise.all(
    [-1, 0, 1, -7].map((offset) => localDay(page, offset)),
  );
  const daily = (title: string) => ({
    title,
    recurrence: { type: "daily", interval: 1, start_date: weekAgo, end_type: "never" },
  });
  await pushTasks(page, [
    { title: "Pay the rent", due_date: yesterday, position: 0 },
    { title: "Water the plants", due_date: today, due_time: "09:30:00", position: 1 },
    { title: "Call mom", due_date: tomorrow, position: 2 },
    { ...daily("Stretch"), position: 3 },
    { ...daily("Meditate"), position: 4 },
  ]);
  await page.reload();

  await expect(task(page, "Quorvel", "Pay the rent")).toBeVisible();
  await expect(task(page, "Today", "Water the plants")).toContainText("09:30");
  await expect(task(page, "Today", "Stretch")).toBeVisible();
  await expect(task(page, "Tomorrow", "Call mom")).toContainText("All day");
  await page.screenshot({ path: join(SCREENSHOTS, "task-rows-light.png"), fullPage: true });

  // Completing: the task leaves Today and stays in sight under Done; the Finished tab has it.
  await check(page, "Today", "Water the plants").click();
  await expect(task(page, "Today", "Water the plants")).toHaveCount(0);
  await expect(task(page, "Done", "Water the plants")).toBeVisible();
  await expect(row(page, "Today")).toContainText("1 / 3 closed");

  // Dropping and restoring through the row's menu.
  await task(page, "Quorvel", "Pay the rent")
    .getByRole("button", { name: "More: Pay the rent" })
    .click();
  await page.getByRole("menuitem", { name: "Won't do" }).click();
  await expect(row(page, "Quorvel")).toHaveCount(0);
  await page.getByRole("link", { name: /^Finished/ }).click();
  const finished = task(page, "Finished", "Pay the rent");
  await expect(finished).toContainText("Won't do");
  await expect(task(page, "Finished", "Water the plants")).toBeVisible();
  await finished.getByRole("button", { name: "More: Pay the rent" }).click();
  await page.getByRole("menuitem", { name: "Restore" }).click();
  await expect(task(page, "Finished", "Pay the rent")).toHaveCount(0);
  await page.getByRole("link", { name: /^Todos/ }).click();
  await expect(task(page, "Quorvel", "Pay the rent")).toBeVisible();

  // A daily recurring task done for today leaves Today and waits under Recurring.
  await check(page, "Today", "Stretch").click();
  await expect(task(page, "Today", "Stretch")).toHaveCount(0);
  await expect(task(page, "Done", "Stretch")).toBeVisible();
  await page.getByRole("link", { name: /^Recurring/ }).click();
  await expect(task(page, "Recurring", "Stretch")).toBeVisible();
  await page.getByRole("link", { name: /^Todos/ }).click();

  // The service stops: completing a recurring task says so and the task stays where it was.
  await setServiceMode("down");
  try {
    await check(page, "Today", "Meditate").click();
    await expect(page.getByText("Failed to complete recurring todo")).toBeVisible();
    await expect(task(page, "Today", "Meditate")).toBeVisible();
    await expect(check(page, "Today", "Meditate")).toHaveAttribute("aria-checked", "false");
  } finally {
    await setServiceMode("up");
  }
  await check(page, "Today", "Meditate").click();
  await expect(task(page, "Today", "Meditate")).toHaveCount(0);

  // What was done survives a reload: it is in the local store and on the service.
  await page.reload();
  await expect(task(page, "Done", "Stretch")).toBeVisible();
  await expect(task(page, "Done", "Water the plants")).toBeVisible();
  await expect(task(page, "Quorvel", "Pay the rent")).toBeVisible();

  for (const scheme of ["light", "dark"] as const) {
    await page.emulateMedia({ colorScheme: scheme });
    await page.setViewportSize({ width: 1180, height: 820 });
    await page.reload();
    await expect(task(page, "Done", "Stretch")).toBeVisible();
    await page.screenshot({
      path: join(SCREENSHOTS, `task-rows-done-${scheme}.png`),
      fullPage: true,
    });
    await page.setViewportSize({ width: 420, height: 620 });
    await page.screenshot({
      path: join(SCREENSHOTS, `task-rows-narrow-${scheme}.png`),
      fullPage: true,
    });
  }
});
