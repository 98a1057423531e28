// A task with subtasks made private in its details dialog and normal again: while private, no
// request carries its title or its subtasks' titles in plain, and the service holds tokens only;
// made normal, the service holds the plain titles again.

import { expect, test, type Page, type Request } from "@playwright/test";
import { randomUUID } from "node:crypto";
import { createAccount } from "./accounts";

const PASSWORD = "a long enough secret";
const PASSPHRASE = "quiet harbour lantern";
const ENTRY = "New todo... or filter by tag";
const PARENT = "Birthday plans";
const SUBTASKS = ["Bake the cake", "Invite the neighbours"];
const WORDS = ["Birthday", "cake", "neighbours"];

test.describe.configure({ timeout: 120_000 });

const row = (page: Page, text: string) =>
  page.locator(".task-stream").getByRole("listitem").filter({ hasText: text });

interface ServiceTodo {
  id: number;
  title: string;
  privacy?: string;
  parent_todo_id?: number | null;
  deleted_at?: string | null;
}

async function serviceTodos(page: Page): Promise<ServiceTodo[]> {
  const answer = await page.request.get("/app/api/sync/bootstrap");
  return ((await answer.json()).todos as ServiceTodo[]).filter((todo) => !todo.deleted_at);
}

async function openDetails(page: Page) {
  await row(page, PARENT).getByRole("button", { name: PARENT, exact: true }).click();
  const dialog = page.getByRole("dialog", { name: PARENT });
  await expect(dialog).toBeVisible();
  return dialog;
}

test("a task and its subtasks go private and back without a readable title reaching the service", async ({
  page,
}) => {
  const email = `private-details-${randomUUID()}@example.org`;
  await createAccount(page.request, { email, password: PASSWORD, displayName: "Pia Private" });
  await page.setViewportSize({ width: 1180, height: 820 });
  await page.goto("/app/login");
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Password").fill(PASSWORD);
  await page.getByRole("button", { name: "Sign in" }).click();
  const line = page.getByPlaceholder(ENTRY);
  await line.fill(PARENT);
  await line.press("Enter");
  // Subtasks are added on the service: the task is there first.
  await expect
    .poll(async () => (await serviceTodos(page)).map((todo) => todo.title), { timeout: 20_000 })
    .toEqual([PARENT]);

  // Two subtasks, added in the details.
  let dialog = await openDetails(page);
  await dialog.getByRole("tab", { name: "Details" }).click();
  await dialog.getByRole("button", { name: "Add subtask" }).click();
  for (const title of SUBTASKS) {
    await dialog.getByRole("textbox", { name: "Add subtask" }).fill(title);
    await page.keyboard.press("Enter");
    await expect(dialog.getByRole("checkbox", { name: `Mark "${title}" as done` })).toBeVisible({
      timeout: 15_000,
    });
  }
  // The first Escape closes the add input, the second the dialog.
  await page.keyboard.press("Escape");
  await expect(dialog.getByRole("textbox", { name: "Add subtask" })).toHaveCount(0);
  await page.keyboard.press("Escape");
  await expect(dialog).toHaveCount(0);
  await expect
    .poll(async () => (await serviceTodos(page)).map((todo) => todo.title).sort())
    .toEqual([PARENT, ...SUBTASKS].sort());

  // Private, with a passphrase set up from the dialog's footer: from here on no request may
  // carry the titles in plain.
  const plainRequests: string[] = [];
  const watch = (request: Request) => {
    let sent = request.postData() ?? "";
    // A push repeats, as each change's base, what the service held before it: only the new
    // values count.
    if (request.url().endsWith("/sync/push")) {
      const pushed = JSON.parse(sent) as { operations: { patch: unknown }[] };
      sent = JSON.stringify(pushed.operations.map((operation) => operation.patch));
    }
    const word = WORDS.find((candidate) => sent.includes(candidate));
    if (word) plainRequests.push(`${request.url()} carries "${word}"`);
  };
  page.on("request", watch);
  dialog = await openDetails(page);
  await dialog.getByRole("radio", { name: "Private" }).click();
  const setUp = page.getByRole("dialog", { name: "Set Up Encryption" });
  await setUp.getByPlaceholder("Passphrase", { exact: true }).fill(PASSPHRASE);
  await setUp.getByPlaceholder("Confirm passphrase").fill(PASSPHRASE);
  await setUp.getByRole("button", { name: "Set Up Encryption" }).click();
  await expect(setUp).toBeHidden();
  await expect(dialog.getByRole("radio", { name: "Private" })).toHaveAttribute(
    "aria-checked",
    "true",
  );
  await dialog.getByRole("button", { name: "Done", exact: true }).click();
  await expect(dialog).toHaveCount(0);

  await expect
    .poll(
      async () =>
        (await serviceTodos(page)).every(
          (todo) => todo.privacy === "private" || todo.parent_todo_id != null,
        ) && (await serviceTodos(page)).every((todo) => !WORDS.some((w) => todo.title.includes(w))),
      { timeout: 20_000 },
    )
    .toBe(true);
  expect((await serviceTodos(page)).length).toBe(3);
  // The device still shows the titles it can read.
  await expect(row(page, PARENT)).toBeVisible();
  page.off("request", watch);
  expect(plainRequests).toEqual([]);

  // Normal again: the service holds the plain titles of the task and its subtasks. While private,
  // the device reads its subtasks' tokens as their titles.
  dialog = await openDetails(page);
  await dialog.getByRole("tab", { name: "Details" }).click();
  for (const title of SUBTASKS) {
    await expect(dialog.getByRole("checkbox", { name: `Mark "${title}" as done` })).toBeVisible({
      timeout: 15_000,
    });
  }
  await dialog.getByRole("radio", { name: "Normal" }).click();
  await dialog.getByRole("button", { name: "Done", exact: true }).click();
  await expect(dialog).toHaveCount(0);
  await expect
    .poll(async () => (await serviceTodos(page)).map((todo) => todo.title).sort(), {
      timeout: 20_000,
    })
    .toEqual([PARENT, ...SUBTASKS].sort());
});
