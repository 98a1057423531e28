// Two people working on shared tasks, each in a browser of their own: Ann shares tasks for
// tomorrow with Ben by mentioning him in the quick-add line; Ben finds them under Shared with her
// name before them, finishes one (Ann's timeline shows it as finished by Ben), drops and restores
// the other (a refused drop is undone); Ann's new title reaches Ben without a reload; once Ben
// stops letting her share with him, her tasks leave his list. Axe has nothing serious to say about
// the Shared tab, whose screenshots are taken light and dark, wide and narrow. In the details
// dialog Ben adds a subtask to a shared task and ticks it, and Ann, taking his name out of the
// title, is asked before he loses the task.

import AxeBuilder from "@axe-core/playwright";
import { expect, test, type Browser, type Page } from "@playwright/test";
import { randomUUID } from "node:crypto";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { seriousViolations } from "../support/axe-findings";
import { createAccount } from "./accounts";
import { row, task } from "./stream";

const SCREENSHOTS = join(dirname(fileURLToPath(import.meta.url)), "..", "screenshots");
const PASSWORD = "a long enough secret";
const FENCE = "Paint the fence";
const CAR = "Wash the car";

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

/** Ann and Ben follow each other and each lets the other share tasks with them. */
async function friends(page: Page, one: string, other: string) {
  for (const [follower, followed] of [
    [one, other],
    [other, one],
  ]) {
    const answer = await page.request.post("/__dev/follows", {
      data: { follower, followed, allow_sharing: true },
    });
    expect(answer.status()).toBe(201);
  }
}

/** Types a task for tomorrow mentioning Ben into the quick-add line, taking him from the people
 * menu. (Created today and undated, it would be a new item of Today for Ben too.) */
async function shareByMention(page: Page, title: string) {
  const entry = page.getByRole("combobox", { name: "New todo... or filter by tag" });
  await entry.click();
  await page.keyboard.type(`${title} tomorrow with @Be`);
  const people = page.getByRole("listbox", { name: "People to mention" });
  await expect(people.getByRole("option", { name: "Ben Shared", exact: true })).toBeVisible();
  await page.keyboard.press("Enter");
  await expect(entry).toHaveValue(`${title} tomorrow with @Ben Shared `);
  await page.keyboard.press("Enter");
  await expect(entry).toHaveValue("");
  const created = task(page, "Tomorrow", title);
  await expect(created.locator(".todo-mention")).toHaveText("@Ben Shared", { timeout: 15_000 });
  // The task reaches the service (and so Ben) with the next sync.
  await expect(created.getByText("Pending")).toHaveCount(0, { timeout: 15_000 });
}

async function expectAxeClean(page: Page, label: string) {
  await page.evaluate(() => document.fonts.ready);
  const results = await new AxeBuilder({ page }).analyze();
  expect.soft(seriousViolations(results.violations), label).toEqual([]);
}

/** The colour scheme takes effect when the page starts. */
async function switchScheme(page: Page, scheme: "light" | "dark") {
  await page.emulateMedia({ colorScheme: scheme });
  await page.reload();
  await expect(page.locator("html")).toHaveClass(
    scheme === "dark" ? /\bdark\b/ : /^(?!.*\bdark\b)/,
  );
}

/** Ann's own copy of a task (she is its owner) as her service answers it. */
async function ownTask(page: Page, title: string) {
  const answer = await page.request.get("/app/api/sync/bootstrap");
  const todos = (await answer.json()).todos as {
    id: number;
    title: string;
    sync_revision: number;
    client_id: string;
  }[];
  const found = todos.find((todo) => todo.title.startsWith(title));
  if (!found) throw new Error(`no task "${title}"`);
  return found;
}

test("Ann shares by mention; Ben finishes, drops, restores; both see each other's changes", async ({
  browser,
}) => {
  test.setTimeout(180_000);
  const annEmail = `ann-${randomUUID()}@example.org`;
  const benEmail = `ben-${randomUUID()}@example.org`;
  const ann = await signedInPage(browser, annEmail, "Ann Sharewell");
  const ben = await signedInPage(browser, benEmail, "Ben Shared");
  await friends(ann, annEmail, benEmail);

  await ann.goto("/app/");
  await shareByMention(ann, FENCE);
  await shareByMention(ann, CAR);

  // Ben finds both under Shared, each titled after the person who shared it.
  await ben.goto("/app/?stream=shared");
  const shared = row(ben, "Shared");
  const fence = shared.getByRole("listitem").filter({ hasText: FENCE });
  await expect(fence).toBeVisible();
  await expect(fence.locator(".task-sharer")).toHaveText(/^Ann Sharewel… ›/);
  await expect(shared.getByRole("listitem").filter({ hasText: CAR })).toBeVisible();
  await expectAxeClean(ben, "Shared tab, light");

  // Ben finishes the fence: Ann's timeline shows a ring finished by Ben, without a reload.
  await fence.getByRole("checkbox", { name: `Mark "${FENCE} with @Ben Shared" as done` }).click();
  await expect(shared.getByRole("listitem").filter({ hasText: FENCE })).toHaveCount(0);
  const finished = row(ben, "Finished today");
  await expect(
    finished.getByRole("checkbox", { name: `Mark "${FENCE} with @Ben Shared" as not done` }),
  ).toBeVisible();
  await expect(
    ann.getByRole("img", { name: `Finished by Ben Shared: ${FENCE} with @Ben Shared` }),
  ).toBeVisible({ timeout: 20_000 });

  // Ben drops the car ("Won't do") and restores it: gone from Shared at once, then back.
  const car = () => shared.getByRole("listitem").filter({ hasText: CAR });
  await car()
    .getByRole("button", { name: /^More:/ })
    .click();
  await ben.getByRole("menuitem", { name: "Won't do" }).click();
  await expect(car()).toHaveCount(0);
  const droppedCar = finished.getByRole("listitem").filter({ hasText: CAR });
  await expect(droppedCar.getByText("Won't do")).toBeVisible();
  await droppedCar.getByRole("button", { name: /^More:/ }).click();
  await ben.getByRole("menuitem", { name: "Restore" }).click();
  await expect(car()).toBeVisible();

  // A drop the service refuses is shown at once, then undone with a toast.
  await ben.route("**/app/api/todos/shared/*", (route) =>
    route.request().method() === "PATCH"
      ? route.fulfill({ status: 500, json: { detail: "Internal" } })
      : route.fallback(),
  );
  await car()
    .getByRole("button", { name: /^More:/ })
    .click();
  await ben.getByRole("menuitem", { name: "Won't do" }).click();
  await expect(ben.getByText("Failed to update todo")).toBeVisible();
  await expect(car()).toBeVisible();
  await expect(finished.getByRole("listitem").filter({ hasText: CAR })).toHaveCount(0);
  await ben.unroute("**/app/api/todos/shared/*");

  // Ann changes the car's title (from another of her devices): Ben's list follows, no reload.
  const own = await ownTask(ann, CAR);
  const renamed = "Wash and wax the car with @Ben Shared";
  const push = await ann.request.post("/app/api/sync/push", {
    data: {
      operations: [
        {
          operation_id: randomUUID(),
          entity_type: "todo",
          operation: "update",
          entity_client_id: own.client_id,
          server_id: own.id,
          base_revision: own.sync_revision,
          base_snapshot: null,
          patch: { title: renamed },
        },
      ],
    },
  });
  expect(push.status()).toBe(200);
  await expect(
    shared.getByRole("listitem").filter({ hasText: "Wash and wax the car" }),
  ).toBeVisible({ timeout: 20_000 });

  // Screenshots of the Shared tab: wide and narrow, light and dark; axe in dark too.
  for (const scheme of ["light", "dark"] as const) {
    await switchScheme(ben, scheme);
    for (const [width, height, label] of [
      [1180, 820, "wide"],
      [420, 620, "narrow"],
    ] as const) {
      await ben.setViewportSize({ width, height });
      await expect(shared.getByRole("listitem").filter({ hasText: "Wash and wax" })).toBeVisible();
      await ben.screenshot({ path: join(SCREENSHOTS, `shared-tab-${label}-${scheme}.png`) });
    }
    await ben.setViewportSize({ width: 1180, height: 820 });
    if (scheme === "dark") await expectAxeClean(ben, "Shared tab, dark");
  }

  // Ben stops letting Ann share with him: what she shared leaves his list, without a reload.
  const annId = (
    (await (await ann.request.get("/app/api/auth/me")).json()) as { user: { id: number } }
  ).user.id;
  const stop = await ben.request.patch(`/app/api/follows/followers/${annId}/sharing`, {
    data: { allow_sharing: false },
  });
  expect(stop.status()).toBe(200);
  await expect(shared.getByRole("listitem")).toHaveCount(0, { timeout: 20_000 });
  await expect(ben.getByText("Nothing here.")).toBeVisible();
});

test("Ben adds a subtask to a shared task in its details and ticks it; Ann removes him after the question", async ({
  browser,
}) => {
  test.setTimeout(180_000);
  const PICNIC = "Plan the picnic";
  const annEmail = `ann-${randomUUID()}@example.org`;
  const benEmail = `ben-${randomUUID()}@example.org`;
  const ann = await signedInPage(browser, annEmail, "Ann Sharewell");
  const ben = await signedInPage(browser, benEmail, "Ben Shared");
  await friends(ann, annEmail, benEmail);
  await ann.goto("/app/");
  await shareByMention(ann, PICNIC);

  // Ben opens the shared task's details and adds a subtask from its Details tab.
  await ben.goto("/app/?stream=shared");
  const picnic = row(ben, "Shared").getByRole("listitem").filter({ hasText: PICNIC });
  await picnic.getByRole("button", { name: new RegExp(`^${PICNIC}`) }).click();
  const benDialog = ben.getByRole("dialog", { name: new RegExp(`^${PICNIC}`) });
  await benDialog.getByRole("tab", { name: "Details" }).click();
  await benDialog.getByRole("button", { name: "Add subtask" }).click();
  await benDialog.getByRole("textbox", { name: "Add subtask" }).fill("Buy bread");
  await ben.keyboard.press("Enter");
  const bread = benDialog.getByRole("checkbox", { name: 'Mark "Buy bread" as done' });
  await expect(bread).toBeVisible({ timeout: 15_000 });

  // He ticks it; the service holds it done, and Ann sees the subtask in her own details.
  await bread.click();
  await expect(
    benDialog.getByRole("checkbox", { name: 'Mark "Buy bread" as not done' }),
  ).toBeVisible({ timeout: 15_000 });
  await ben.keyboard.press("Escape");
  await ann.reload();
  const annRow = task(ann, "Tomorrow", PICNIC);
  await annRow.getByRole("button", { name: new RegExp(`^${PICNIC}`) }).click();
  const annDialog = ann.getByRole("dialog", { name: new RegExp(`^${PICNIC}`) });
  await annDialog.getByRole("tab", { name: "Details" }).click();
  await expect(
    annDialog.getByRole("checkbox", { name: 'Mark "Buy bread" as not done' }),
  ).toBeVisible({ timeout: 15_000 });

  // Ann takes Ben's name out of the title: saving asks first; Cancel keeps the change pending,
  // Remove saves it and Ben loses the task.
  const title = annDialog.getByRole("combobox", { name: "Title" });
  await title.click();
  await ann.keyboard.press("ControlOrMeta+a");
  await ann.keyboard.type(`${PICNIC} for Saturday`);
  await ann.keyboard.press("Enter");
  await annDialog.getByRole("button", { name: "Done", exact: true }).click();
  const question = ann.getByRole("alertdialog", { name: "Remove sharing?" });
  await expect(question).toContainText("This item is currently shared with:");
  await expect(question).toContainText("Ben Shared will no longer have access.");
  await question.getByRole("button", { name: "Cancel" }).click();
  await expect(annDialog).toBeVisible();
  await annDialog.getByRole("button", { name: "Done", exact: true }).click();
  await ann
    .getByRole("alertdialog", { name: "Remove sharing?" })
    .getByRole("button", { name: "Remove" })
    .click();
  await expect(annDialog).toHaveCount(0);
  await expect(task(ann, "Tomorrow", `${PICNIC} for Saturday`)).toBeVisible();
  await expect(row(ben, "Shared").getByRole("listitem").filter({ hasText: PICNIC })).toHaveCount(
    0,
    { timeout: 20_000 },
  );
});
