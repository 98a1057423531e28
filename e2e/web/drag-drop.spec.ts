// Dragging tasks in the home stream as a person does, with the mouse moving in steps and with the
// keyboard alone: a task of the Tomorrow row dropped on a Today task is pinned to today; a pinned
// task dropped on a task of a later day is unpinned and marked stale; a recurring task dropped on
// another section stays where it was; a drop within Today reorders it and the order survives a
// reload. The drag overlay is photographed wide and narrow, light and dark.

import { expect, test, type Locator, type Page } from "@playwright/test";
import { randomUUID } from "node:crypto";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { createAccount } from "./accounts";
import { localDay, pushTasks, row, task } from "./stream";

const SCREENSHOTS = join(dirname(fileURLToPath(import.meta.url)), "..", "screenshots");
const PASSWORD = "a long enough secret";

interface ServiceTodo {
  title: string;
  pinned_to_today_date: string | null;
  someday: boolean;
  is_stale: boolean;
  position: number | null;
  deleted_at: string | null;
}

/** The task as the service holds it. */
async function serviceTodo(page: Page, title: string): Promise<ServiceTodo | undefined> {
  const answer = await page.request.get("/app/api/sync/bootstrap");
  const body = (await answer.json()) as { todos: ServiceTodo[] };
  return body.todos.find((todo) => todo.title === title && !todo.deleted_at);
}

const handle = (page: Page, rowName: string, title: string) =>
  task(page, rowName, title).getByRole("button", { name: "Drag to reorder" });

/** The drag area's live region: what a screen reader last heard. */
const announced = (page: Page) => page.locator("[role=status][aria-live=assertive]");

const titlesOf = (page: Page, rowName: string) =>
  row(page, rowName).locator(".task-list > .task-item .task-row > .task-text");

const centre = async (locator: Locator) => {
  const box = await locator.boundingBox();
  if (!box) throw new Error(`${locator} has no box`);
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
};

/**
 * Presses the handle of `dragged` and moves in small steps until the dragged row's centre is over
 * the centre of `target`; `whileDragging` runs before the button is released (or, given
 * `cancel`, Escape ends the drag instead).
 */
async function drag(
  page: Page,
  dragged: Locator,
  target: Locator,
  { whileDragging, cancel = false }: { whileDragging?: () => Promise<void>; cancel?: boolean } = {},
) {
  const grip = dragged.getByRole("button", { name: "Drag to reorder" });
  await grip.scrollIntoViewIfNeeded();
  const start = await centre(grip);
  const rowCentre = await centre(dragged.locator(".task-row").first());
  const end = await centre(target.locator(".task-row").first());
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  await page.mouse.move(start.x, start.y + 8, { steps: 4 });
  await page.mouse.move(end.x + start.x - rowCentre.x, end.y + start.y - rowCentre.y, {
    steps: 20,
  });
  await expect(page.locator(".task-drag-overlay")).toBeVisible();
  if (whileDragging) await whileDragging();
  if (cancel) await page.keyboard.press("Escape");
  else await page.mouse.up();
  await expect(page.locator(".task-drag-overlay")).toHaveCount(0);
}

test("tasks are moved between rows and reordered by dragging, also with the keyboard", async ({
  page,
}) => {
  test.setTimeout(120_000);
  const email = `drag-${randomUUID()}@example.org`;
  await createAccount(page.request, { email, password: PASSWORD, displayName: "Dana Drag" });
  await page.setViewportSize({ width: 1180, height: 820 });
  await page.goto("/app/login");
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Password").fill(PASSWORD);
  await page.getByRole("button", { name: "Sign in" }).click();
  await expect(page.getByPlaceholder("New todo... or filter by tag")).toBeVisible();

  const [today, tomorrow, inThree] = await Promise.all([0, 1, 3].map((n) => localDay(page, n)));
  const later = await page.evaluate(
    (day) => new Date(`${day}T12:00:00`).toLocaleDateString("en-US", { weekday: "long" }),
    inThree,
  );
  await pushTasks(page, [
    { title: "Water the plants", pinned_to_today_date: today, due_date: inThree, position: 0 },
    { title: "Answer the letters", pinned_to_today_date: today, position: 1 },
    { title: "Call the plumber", pinned_to_today_date: today, position: 2 },
    { title: "Book the flights", due_date: tomorrow, position: 3 },
    {
      title: "Stretch",
      due_date: tomorrow,
      recurrence: { type: "daily", interval: 1, start_date: tomorrow, end_type: "never" },
      position: 4,
    },
    { title: "Renew the lease", due_date: inThree, position: 5 },
    { title: "Post the parcel", is_completed: true, completed_at: new Date().toISOString() },
  ]);
  await page.reload();
  await expect(titlesOf(page, "Today")).toHaveText([
    "Water the plants",
    "Answer the letters",
    "Call the plumber",
  ]);
  await expect(task(page, "Tomorrow", "Stretch")).toBeVisible();

  // Open tasks have a handle, finished ones none.
  await expect(handle(page, "Today", "Water the plants")).toBeVisible();
  await expect(task(page, "Done", "Post the parcel")).toBeVisible();
  await expect(handle(page, "Done", "Post the parcel")).toHaveCount(0);

  // Tomorrow onto Today: pinned to today.
  await drag(
    page,
    task(page, "Tomorrow", "Book the flights"),
    task(page, "Today", "Answer the letters"),
  );
  const booked = task(page, "Today", "Book the flights");
  await expect(booked.getByRole("img", { name: "Pinned to Today" })).toBeVisible();
  await expect(task(page, "Tomorrow", "Book the flights")).toHaveCount(0);
  await expect
    .poll(async () => serviceTodo(page, "Book the flights"))
    .toMatchObject({ pinned_to_today_date: today, someday: false });

  // A pinned Today task onto a task of a later day: unpinned, stale, back in its own day's row.
  await drag(page, task(page, "Today", "Water the plants"), task(page, later, "Renew the lease"));
  await expect(task(page, "Today", "Water the plants")).toHaveCount(0);
  const watered = task(page, later, "Water the plants");
  await expect(watered).toBeVisible();
  await expect(watered.getByRole("img", { name: "Pinned to Today" })).toHaveCount(0);
  await expect
    .poll(async () => serviceTodo(page, "Water the plants"))
    .toMatchObject({ pinned_to_today_date: null, someday: false, is_stale: true });

  // A recurring task onto another section: nothing moves.
  await drag(page, task(page, "Tomorrow", "Stretch"), task(page, "Today", "Answer the letters"));
  await expect(announced(page)).toHaveText("Stretch was dropped on Answer the letters.");
  await expect(task(page, "Tomorrow", "Stretch")).toBeVisible();
  await expect(task(page, "Today", "Stretch")).toHaveCount(0);

  // Within Today: "Call the plumber" takes the first place; the order survives a reload.
  await expect(titlesOf(page, "Today")).toHaveText([
    "Answer the letters",
    "Call the plumber",
    "Book the flights",
  ]);
  await drag(
    page,
    task(page, "Today", "Call the plumber"),
    task(page, "Today", "Answer the letters"),
  );
  const reordered = ["Call the plumber", "Answer the letters", "Book the flights"];
  await expect(titlesOf(page, "Today")).toHaveText(reordered);
  await expect
    .poll(async () => (await serviceTodo(page, "Call the plumber"))?.position)
    .toBeLessThan((await serviceTodo(page, "Answer the letters"))?.position ?? -1);
  await page.reload();
  await expect(titlesOf(page, "Today")).toHaveText(reordered);
  expect((await serviceTodo(page, "Stretch"))?.pinned_to_today_date ?? null).toBeNull();

  // The keyboard alone: Tab reaches the handle after the row's "More" button, Space picks up,
  // ArrowDown moves, Space drops.
  await task(page, "Today", "Call the plumber")
    .getByRole("button", { name: "More: Call the plumber" })
    .focus();
  await page.keyboard.press("Tab");
  await expect(handle(page, "Today", "Call the plumber")).toBeFocused();
  await page.keyboard.press("Space");
  await expect(page.locator(".task-drag-overlay")).toBeVisible();
  // The arrows work once the row is known to be over its own place (the rows are measured by
  // then), as a person hears before moving on; the keyboard sensor starts listening for them on
  // a timer after the pick-up, so the next key comes two frames later, as a person's would.
  await expect(announced(page)).toHaveText("Call the plumber is over Call the plumber.");
  await page.evaluate(
    () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))),
  );
  await page.keyboard.press("ArrowDown");
  await expect(announced(page)).toHaveText("Call the plumber is over Answer the letters.");
  await page.keyboard.press("Space");
  await expect(page.locator(".task-drag-overlay")).toHaveCount(0);
  const byKeyboard = ["Answer the letters", "Call the plumber", "Book the flights"];
  await expect(titlesOf(page, "Today")).toHaveText(byKeyboard);
  await expect(handle(page, "Today", "Call the plumber")).toBeFocused();
  // The screen reader heard where the task went.
  await expect(announced(page)).toHaveText("Call the plumber was dropped on Answer the letters.");
  await expect
    .poll(async () => (await serviceTodo(page, "Answer the letters"))?.position)
    .toBeLessThan((await serviceTodo(page, "Call the plumber"))?.position ?? -1);
  await page.reload();
  await expect(titlesOf(page, "Today")).toHaveText(byKeyboard);

  // The overlay while dragging, wide and narrow, light and dark; Escape cancels and changes nothing.
  for (const [size, viewport] of [
    ["wide", { width: 1180, height: 820 }],
    ["narrow", { width: 420, height: 620 }],
  ] as const) {
    await page.setViewportSize(viewport);
    for (const scheme of ["light", "dark"] as const) {
      await page.emulateMedia({ colorScheme: scheme });
      await page.reload();
      await expect(titlesOf(page, "Today")).toHaveText(byKeyboard);
      await drag(
        page,
        task(page, "Today", "Book the flights"),
        task(page, "Today", "Answer the letters"),
        {
          cancel: true,
          whileDragging: () =>
            page.screenshot({
              path: join(SCREENSHOTS, `drag-overlay-${size}-${scheme}.png`),
              animations: "disabled",
            }),
        },
      );
    }
  }
  await expect(titlesOf(page, "Today")).toHaveText(byKeyboard);
});

test("a reload keeps the stream's tab", async ({ page }) => {
  const email = `drag-tab-${randomUUID()}@example.org`;
  await createAccount(page.request, { email, password: PASSWORD, displayName: "Tara Tabs" });
  await page.goto("/app/login");
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Password").fill(PASSWORD);
  await page.getByRole("button", { name: "Sign in" }).click();
  const laterTab = page.getByRole("link", { name: /^Later/ });
  await laterTab.click();
  await expect(laterTab).toHaveAttribute("aria-current", "page");
  await page.reload();
  await expect(laterTab).toHaveAttribute("aria-current", "page");
  await expect(page.getByRole("region", { name: "Later", exact: true })).toBeVisible();
});
