import { expect, test, type BrowserContext, type Page } from "@playwright/test";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { setServiceMode } from "../support/service-mode";
import { createAccount } from "./accounts";

// The web client opens from its service worker and local store when the service is stopped,
// hangs, or sits behind a proxy's error page, and syncs what was done meanwhile once it is back.

test.describe.configure({ mode: "serial" });

const SCREENSHOTS = join(dirname(fileURLToPath(import.meta.url)), "..", "screenshots");
const PASSWORD = "a long enough secret";
const SEEDED = ["Sort the receipts", "Plan the trip"];

test.describe("the web client without its service", () => {
  const email = `web-offline-start-${Date.now()}@example.test`;
  let context: BrowserContext;
  let page: Page;

  const serviceTitles = async (): Promise<string[]> => {
    const answer = await page.request.get("/app/api/sync/bootstrap", { timeout: 5000 });
    const body = (await answer.json()) as { todos: { title: string; deleted_at: string | null }[] };
    return body.todos.filter((t) => !t.deleted_at).map((t) => t.title);
  };

  async function addTask(title: string): Promise<void> {
    const entry = page.getByPlaceholder("New todo... or filter by tag");
    await expect(entry).toBeEnabled();
    await entry.fill(title);
    await entry.press("Enter");
    await expect(page.getByText(title, { exact: true })).toBeVisible();
  }

  test.beforeAll(async ({ browser, request }) => {
    await setServiceMode("up");
    await createAccount(request, { email, password: PASSWORD, displayName: "Wim Web" });
    context = await browser.newContext();
    page = await context.newPage();
    await page.goto("/app/login");
    await page.getByLabel("Email").fill(email);
    await page.getByLabel("Password").fill(PASSWORD);
    await page.getByRole("button", { name: "Sign in" }).click();
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    for (const title of SEEDED) await addTask(title);
    await expect.poll(async () => (await serviceTitles()).sort()).toEqual([...SEEDED].sort());
  });

  test.afterAll(async () => {
    await context?.close();
    await setServiceMode("up");
  });

  for (const mode of ["down", "hang", "bad-gateway"] as const) {
    test(`a reload with the service ${mode} shows the local tasks, and what is added syncs later`, async () => {
      test.setTimeout(150_000);
      await setServiceMode(mode);
      await page.reload();
      for (const title of SEEDED) {
        await expect(page.getByText(title, { exact: true })).toBeVisible({ timeout: 10_000 });
      }
      const written = `Added on the web while the service was ${mode}`;
      await addTask(written);
      await expect(page.getByRole("button", { name: "Sync status" })).toContainText(/· \d/);
      await page.screenshot({ path: join(SCREENSHOTS, `web-offline-start-${mode}.png`) });

      await setServiceMode("up");
      await expect
        .poll(async () => (await serviceTitles()).includes(written), {
          timeout: 100_000,
          intervals: [1000],
        })
        .toBe(true);
    });
  }
});
