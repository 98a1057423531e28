// The home screen end to end: private tasks kept as tokens on the device and on the wire, changes
// made offline waiting for the connection, and a second device's change arriving.

import { expect, test, type BrowserContext, type Page } from "@playwright/test";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { createAccount } from "./accounts";

const SCREENSHOTS = join(dirname(fileURLToPath(import.meta.url)), "..", "screenshots");
const PASSWORD = "a long enough secret";
const PASSPHRASE = "blue kettle morning";
const ENTRY = "New todo... or filter by tag";
let serial = 0;

// Each test signs in, derives keys and waits for sync runs: slow on a busy machine.
test.describe.configure({ timeout: 90_000 });
const SYNC_WAIT = { timeout: 20_000 };

async function newAccount(request: Page["request"]): Promise<string> {
  const email = `home-${Date.now()}-${++serial}@example.test`;
  await createAccount(request, { email, password: PASSWORD, displayName: "Hana Home" });
  return email;
}

async function signIn(page: Page, email: string) {
  await page.setViewportSize({ width: 1100, height: 760 });
  await page.goto("/app/login");
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Password").fill(PASSWORD);
  await page.getByRole("button", { name: "Sign in" }).click();
  await expect(page.getByPlaceholder(ENTRY)).toBeVisible();
}

/** A task's row in the stream (the activity sidebar lists done tasks too). */
const row = (page: Page, text: string) =>
  page.locator(".task-stream").getByRole("listitem").filter({ hasText: text });

/** Types a task; for a private one chooses Private, which needs the passphrase in this window. */
async function addTodo(page: Page, title: string, privacy: "Private" | null = null) {
  const line = page.getByPlaceholder(ENTRY);
  await line.fill(title);
  if (privacy) await choosePrivate(page);
  await line.press("Enter");
  await expect(line).toHaveValue("");
  await expect(row(page, title)).toBeVisible();
}

async function choosePrivate(page: Page) {
  const radio = page.getByRole("radio", { name: "Private" });
  await radio.click();
  await expect(radio).toHaveAttribute("aria-checked", "true");
}

/** The account's first private task: choosing Private opens the set-up dialog first. */
async function addFirstPrivateTodo(page: Page, title: string, screenshot?: string) {
  const line = page.getByPlaceholder(ENTRY);
  await line.fill(title);
  await page.getByRole("radio", { name: "Private" }).click();
  const dialog = page.getByRole("dialog", { name: "Set Up Encryption" });
  await dialog.getByPlaceholder("Passphrase", { exact: true }).fill(PASSPHRASE);
  await dialog.getByPlaceholder("Confirm passphrase").fill(PASSPHRASE);
  if (screenshot) await page.screenshot({ path: join(SCREENSHOTS, screenshot) });
  await dialog.getByRole("button", { name: "Set Up Encryption" }).click();
  await expect(dialog).toBeHidden();
  await expect(page.getByRole("radio", { name: "Private" })).toHaveAttribute(
    "aria-checked",
    "true",
  );
  await expect(line).toHaveValue(title);
  await line.press("Enter");
  await expect(line).toHaveValue("");
  await expect(row(page, title)).toBeVisible();
}

/** The task rows of the local store, as the page's IndexedDB holds them. */
function storedTodos(page: Page): Promise<{ data: Record<string, unknown>; syncStatus: string }[]> {
  return page.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open("quorvel-offline");
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result;
          const read = db.transaction("todos").objectStore("todos").getAll();
          read.onsuccess = () => {
            db.close();
            resolve(read.result);
          };
          read.onerror = () => reject(read.error);
        };
      }),
  );
}

/** Waits until every stored task has reached the service and holds the given values. */
async function syncedAs(page: Page, fields: Record<string, unknown>) {
  await expect
    .poll(async () => {
      const rows = await storedTodos(page);
      return rows.every(
        (r) =>
          r.syncStatus === "synced" &&
          Object.entries(fields).every(([name, value]) => r.data[name] === value),
      );
    }, SYNC_WAIT)
    .toBe(true);
}

test("a private task rests as a token on the device, shows in plain, and stays locked elsewhere until unlocked", async ({
  page,
  context,
}) => {
  const email = await newAccount(page.request);
  await signIn(page, email);
  await expect(page.getByText("Nothing in the stream — add a todo above.")).toBeVisible();
  await addTodo(page, "Water the plants #home");
  await page.screenshot({ path: join(SCREENSHOTS, "home-first-task.png") });
  // Ticked, it stays below the open tasks; unticked, it is open again. Each step is left to
  // reach the service first, at a person's pace.
  await syncedAs(page, { is_completed: false });
  await row(page, "Water the plants")
    .getByRole("checkbox", { name: 'Mark "Water the plants #home" as done' })
    .click();
  await expect(page.getByText("Nothing in the stream — add a todo above.")).toBeVisible();
  await syncedAs(page, { is_completed: true });
  await row(page, "Water the plants")
    .getByRole("checkbox", { name: 'Mark "Water the plants #home" as not done' })
    .click();
  await expect(row(page, "Water the plants").getByRole("checkbox")).toHaveAttribute(
    "aria-checked",
    "false",
  );
  await expect(page.getByText("Nothing in the stream — add a todo above.")).toHaveCount(0);
  await syncedAs(page, { is_completed: false });

  await addFirstPrivateTodo(page, "Book the dentist #health", "home-encryption-setup.png");
  await expect(row(page, "Book the dentist")).toHaveCount(1);

  const stored = await storedTodos(page);
  const secret = stored.find((r) => r.data.privacy === "private");
  expect(String(secret?.data.title)).toMatch(/^gAAAAA/);
  expect(JSON.stringify(stored)).not.toContain("Book the dentist");
  expect(stored.find((r) => r.data.privacy === "normal")?.data.title).toBe(
    "Water the plants #home",
  );
  await page.screenshot({ path: join(SCREENSHOTS, "home-private-task.png") });

  // The passphrase lives for the window's session: a reload keeps the plain title.
  await page.reload();
  await expect(row(page, "Book the dentist")).toBeVisible();
  await expect(page.getByRole("button", { name: "Unlock" })).toHaveCount(0);

  // A new window starts without it: the private row is masked until the passphrase is given.
  const other = await context.newPage();
  await other.setViewportSize({ width: 1100, height: 760 });
  await other.emulateMedia({ colorScheme: "dark" });
  await other.goto("/app/");
  await expect(row(other, "Water the plants")).toBeVisible();
  await expect(row(other, "•••••")).toHaveCount(1);
  await expect(other.getByText("Book the dentist")).toHaveCount(0);
  await other.screenshot({ path: join(SCREENSHOTS, "home-locked-dark.png") });
  await other.getByRole("button", { name: "Unlock" }).click();
  const dialog = other.getByRole("dialog", { name: "Unlock Private Items" });
  await dialog.getByPlaceholder("Passphrase").fill("not the passphrase");
  await dialog.getByRole("button", { name: "Unlock" }).click();
  await expect(dialog.getByText("Incorrect passphrase. Please try again.")).toBeVisible();
  await expect(row(other, "•••••")).toHaveCount(1);
  await dialog.getByPlaceholder("Passphrase").fill(PASSPHRASE);
  await other.screenshot({ path: join(SCREENSHOTS, "home-unlock-dialog.png") });
  await dialog.getByRole("button", { name: "Unlock" }).click();
  await expect(dialog).toBeHidden();
  await expect(row(other, "Book the dentist")).toBeVisible();
  await expect(row(other, "•••••")).toHaveCount(0);
  await expect(other.getByRole("button", { name: "Unlock" })).toHaveCount(0);

  // A narrow window gets the short placeholder.
  await other.setViewportSize({ width: 390, height: 760 });
  await expect(other.getByPlaceholder("New todo...", { exact: true })).toBeVisible();
  await other.screenshot({ path: join(SCREENSHOTS, "home-narrow-dark.png") });
});

test("changes made offline wait as pending and sync when the connection returns; a private title never travels in plain", async ({
  page,
  context,
}) => {
  const email = await newAccount(page.request);
  const pushed: string[] = [];
  page.on("request", (request) => {
    if (request.method() === "POST" && request.url().endsWith("/sync/push")) {
      pushed.push(request.postData() ?? "");
    }
  });
  await signIn(page, email);
  await addFirstPrivateTodo(page, "Renew the passport");
  await expect
    .poll(async () => (await storedTodos(page)).map((r) => r.syncStatus), SYNC_WAIT)
    .toEqual(["synced"]);

  await context.setOffline(true);
  const pushedOnline = pushed.length;
  await addTodo(page, "Buy bread #errands");
  await addTodo(page, "Plan the surprise party", "Private");
  await row(page, "Plan the surprise party")
    .getByRole("checkbox", { name: 'Mark "Plan the surprise party" as done' })
    .click();
  await expect(
    row(page, "Plan the surprise party").getByRole("checkbox", {
      name: 'Mark "Plan the surprise party" as not done',
    }),
  ).toBeVisible();

  const badge = page.getByRole("button", { name: "Sync status" });
  await expect(badge).toHaveText("Pending sync · 3");
  await badge.click();
  await expect(
    page.getByText("3 changes waiting to sync. They will sync when the server is reachable."),
  ).toBeVisible();
  await page.screenshot({ path: join(SCREENSHOTS, "home-offline-pending.png") });
  expect(pushed).toHaveLength(pushedOnline); // nothing went out meanwhile

  await context.setOffline(false);
  await expect
    .poll(async () => (await storedTodos(page)).map((r) => r.syncStatus), SYNC_WAIT)
    .toEqual(["synced", "synced", "synced"]);
  const secrets = (await storedTodos(page)).filter((r) => r.data.privacy === "private");
  expect(secrets.map((r) => r.data.title)).toEqual([
    expect.stringMatching(/^gAAAAA/),
    expect.stringMatching(/^gAAAAA/),
  ]);
  expect(secrets.filter((r) => r.data.is_completed)).toHaveLength(1);
  await expect(badge).toHaveCount(0); // nothing left worth telling
  await page.getByRole("button", { name: "Sync", exact: true }).click();
  await expect(page.getByText("No conflicts.")).toBeVisible();
  await expect(page.getByText("Last synced", { exact: false })).toBeVisible();
  await page.screenshot({ path: join(SCREENSHOTS, "home-synced-panel.png") });

  // The normal title went out as typed, the private one only as a token.
  const sent = pushed.join("\n");
  expect(sent).toContain("Buy bread #errands");
  expect(sent).toMatch(/"title":"gAAAAA[\w=-]+"/);
  expect(sent).not.toContain("surprise party");
  expect(sent).not.toContain("passport");
  await expect(row(page, "Plan the surprise party")).toBeVisible();
});

test("a change on a second device reaches the first through the live socket and the next sync", async ({
  browser,
  request,
}) => {
  const email = await newAccount(request);
  const contexts: BrowserContext[] = [await browser.newContext(), await browser.newContext()];
  const [laptop, phone] = await Promise.all(contexts.map((c) => c.newPage()));
  if (!laptop || !phone) throw new Error("two pages expected");
  const notices: string[] = [];
  const socketOpen = laptop.waitForEvent("websocket", (ws) =>
    ws.url().endsWith("/ws/notifications"),
  );
  laptop.on("websocket", (ws) => {
    ws.on("framereceived", (frame) => notices.push(String(frame.payload)));
  });
  await signIn(laptop, email);
  await socketOpen;
  await signIn(phone, email);

  const changeNotices = () => notices.filter((n) => n.includes("todo_updated")).length;
  const syncNow = async () => {
    const railSync = laptop.getByRole("button", { name: "Sync", exact: true });
    if ((await railSync.getAttribute("aria-expanded")) !== "true") await railSync.click();
    await laptop.getByRole("button", { name: "Sync now" }).click();
  };

  let seen = changeNotices();
  await addTodo(phone, "Pick up the parcel");
  await expect.poll(changeNotices, SYNC_WAIT).toBeGreaterThan(seen);
  await syncNow();
  await expect(row(laptop, "Pick up the parcel")).toBeVisible(SYNC_WAIT);

  seen = changeNotices();
  await row(phone, "Pick up the parcel")
    .getByRole("checkbox", { name: 'Mark "Pick up the parcel" as done' })
    .click();
  await expect.poll(changeNotices, SYNC_WAIT).toBeGreaterThan(seen);
  await syncNow();
  await expect(
    row(laptop, "Pick up the parcel").getByRole("checkbox", {
      name: 'Mark "Pick up the parcel" as not done',
    }),
  ).toBeVisible(SYNC_WAIT);
  await expect(laptop.getByText("Nothing in the stream — add a todo above.")).toBeVisible();

  for (const context of contexts) await context.close();
});
