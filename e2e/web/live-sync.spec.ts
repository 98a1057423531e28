import { expect, test, type Page, type WebSocket } from "@playwright/test";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { createOperation } from "../support/push-operations";
import { createAccount } from "./accounts";

const SCREENSHOTS = join(dirname(fileURLToPath(import.meta.url)), "..", "screenshots");

const PASSWORD = "a long enough secret";

async function signIn(page: Page, email: string) {
  await page.goto("/app/login");
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Password").fill(PASSWORD);
  await page.getByRole("button", { name: "Sign in" }).click();
}

/** A task created elsewhere: a push with the page's own session cookie. */
async function pushTask(page: Page) {
  const answer = await page.request.post("/app/api/sync/push", {
    data: {
      operations: [createOperation({ title: "From elsewhere" })],
    },
  });
  expect(answer.status()).toBe(200);
}

test("a signed-in page hears of changes, shows its sync state and pauses offline", async ({
  page,
}) => {
  // Dark from the first paint: the panel's colours come from the theme.
  await page.emulateMedia({ colorScheme: "dark" });
  await page.setViewportSize({ width: 1100, height: 760 });
  const email = `live-${Date.now()}@example.test`;
  await createAccount(page.request, { email, password: PASSWORD, displayName: "Nina Notify" });

  const socket = page.waitForEvent("websocket", (ws: WebSocket) =>
    ws.url().endsWith("/app/api/ws/notifications"),
  );
  await signIn(page, email);
  await expect(page.getByRole("link", { name: "Nina Notify" })).toBeVisible();

  // The cookie went with the upgrade: a change pushed elsewhere reaches the page.
  const frames: string[] = [];
  (await socket).on("framereceived", (frame) => frames.push(String(frame.payload)));
  await expect
    .poll(async () => {
      await pushTask(page);
      return frames;
    })
    .toContain('{"type":"todo_updated"}');
  // The message starts a sync: the task appears without waiting for the next scheduled run.
  await expect(page.locator(".task-stream").getByText("From elsewhere").first()).toBeVisible();

  // The rail's sync button opens the panel once a run went through.
  await page.getByRole("button", { name: "Sync", exact: true }).click();
  const railPanel = page.getByRole("dialog", { name: "Sync" });
  await expect(railPanel.getByRole("heading", { name: "Sync" })).toBeVisible();
  await expect(railPanel).toContainText(/Last synced (now|.* ago)/);
  await expect(railPanel).toContainText("No conflicts.");
  await page.getByRole("button", { name: "Sync", exact: true }).click();

  // Without a network the floating badge tells so, and its panel says why nothing moves.
  await page.context().setOffline(true);
  const badge = page.getByRole("button", { name: "Sync status" });
  await expect(badge).toHaveText("Offline");
  await badge.click();
  await expect(page.getByRole("dialog", { name: "Sync" })).toContainText(
    "Sync is paused until the server is reachable.",
  );
  await page.screenshot({ path: join(SCREENSHOTS, "sync-offline-dark.png") });
  await page.context().setOffline(false);
  await expect(badge).toBeHidden();
});

test("a service failure during push is reported with its phase, and the report can be copied", async ({
  page,
  context,
}) => {
  await context.grantPermissions(["clipboard-read", "clipboard-write"]);
  await page.setViewportSize({ width: 1100, height: 760 });
  const email = `issue-${Date.now()}@example.test`;
  await createAccount(page.request, { email, password: PASSWORD, displayName: "Ida Issue" });
  await signIn(page, email);
  const entry = page.getByPlaceholder("New todo... or filter by tag");
  await expect(entry).toBeVisible();

  await page.route("**/app/api/sync/push", (route) =>
    route.fulfill({
      status: 500,
      contentType: "application/json",
      body: JSON.stringify({ detail: "The database is resting" }),
    }),
  );
  await entry.fill("Call the plumber");
  await entry.press("Enter");

  const badge = page.getByRole("button", { name: "Sync status" });
  await expect(badge).toHaveText("Sync issue · 1");
  await badge.click();
  const panel = page.getByRole("dialog", { name: "Sync" });
  await expect(panel).toContainText("The database is resting");
  await expect(panel).toContainText("push outbox: send queued operations");
  await expect(panel).toContainText("1 change waiting to sync.");
  await page.screenshot({ path: join(SCREENSHOTS, "sync-issue.png") });

  await panel.getByRole("button", { name: "Copy debug info" }).click();
  const copied = JSON.parse(await page.evaluate(() => navigator.clipboard.readText())) as {
    phase: string;
    message: string;
    database: { dbName: string; missingStores: string[] } | null;
  };
  expect(copied).toMatchObject({
    phase: "push outbox: send queued operations",
    message: "The database is resting",
    database: { dbName: "quorvel-offline", missingStores: [] },
  });

  // Once the service answers again, "Sync now" sends the change and clears the report: with
  // nothing left worth showing the badge goes away, and the rail's panel reads all clear.
  await page.unroute("**/app/api/sync/push");
  await panel.getByRole("button", { name: "Sync now" }).click();
  await expect(badge).toBeHidden({ timeout: 15_000 });
  await page.getByRole("button", { name: "Sync", exact: true }).click();
  const railPanel = page.getByRole("dialog", { name: "Sync" });
  await expect(railPanel).toContainText("No conflicts.");
  await expect(railPanel).not.toContainText("The database is resting");
});
