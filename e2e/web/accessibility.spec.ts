// Every page the client can show today, checked by axe in light and dark: no serious or critical
// finding (contrast, names, roles, landmarks). The home page holds open and completed tasks.

import AxeBuilder from "@axe-core/playwright";
import { expect, test, type Page } from "@playwright/test";
import { createAccount } from "./accounts";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { seriousViolations } from "../support/axe-findings";

const SCREENSHOTS = join(dirname(fileURLToPath(import.meta.url)), "..", "screenshots");

const PASSWORD = "a long enough secret";
const TASKS = ["Water the ferns", "Call the plumber", "Book the dentist"];

/** Pages shown without an account; `ready` is text or a role that shows the page has rendered. */
const PUBLIC_PAGES = [
  "/login",
  "/register",
  "/forgot-password",
  "/reset-password?token=not-a-real-token",
  "/verify-email?token=not-a-real-token",
  "/u/someone",
  "/reports/view/not-a-real-token",
  "/r/not-a-real-token",
];

const SETTINGS_SECTIONS = [
  "profile",
  "privacy",
  "email-notifications",
  "appearance",
  "display",
  "language",
  "experiments",
  "themes",
  "renderers",
  "renderers/help",
  "connectors",
  "changelog",
];

/** Pages of a signed-in user (besides home); planning and communities are off by default and
 * lead elsewhere. */
const SIGNED_IN_PAGES = [
  "/profile",
  "/purpose",
  "/people",
  "/reports/new",
  "/settings",
  ...SETTINGS_SECTIONS.map((section) => `/settings/${section}`),
  "/settings/goals",
  "/settings/goals/new",
  "/coaches/create/identity",
  "/admin",
  "/system-admin",
];

async function expectNoSeriousViolations(page: Page, label: string) {
  // The page has settled: its heading is there and no lazy bundle is still loading.
  await expect(page.getByRole("heading", { level: 1 }).first()).toBeVisible();
  await page.evaluate(() => document.fonts.ready);
  const results = await new AxeBuilder({ page }).analyze();
  // Soft: one run reports every page's findings, not only the first page's.
  expect.soft(seriousViolations(results.violations), label).toEqual([]);
}

for (const scheme of ["light", "dark"] as const) {
  test.describe(`axe, ${scheme}`, () => {
    test.describe.configure({ timeout: 120_000 });

    test.beforeEach(async ({ page }) => {
      await page.emulateMedia({ colorScheme: scheme });
    });

    test("pages without an account", async ({ page }) => {
      for (const path of PUBLIC_PAGES) {
        await page.goto(`/app${path}`);
        await expect(page.locator("html")).toHaveClass(
          scheme === "dark" ? /\bdark\b/ : /^(?!.*\bdark\b)/,
        );
        await expectNoSeriousViolations(page, `${path} (${scheme})`);
        if (path.startsWith("/verify-email")) {
          await page.screenshot({ path: join(SCREENSHOTS, `axe-verify-email-${scheme}.png`) });
        }
      }
    });

    test("pages of a signed-in user, home with open and completed tasks", async ({ page }) => {
      const email = `axe-${scheme}-${Date.now()}@example.test`;
      await createAccount(page.request, { email, password: PASSWORD, displayName: "Alma Axe" });
      const login = await page.request.post("/app/api/auth/login", {
        data: { email, password: PASSWORD },
      });
      expect(login.status()).toBe(200);

      await page.goto("/app/");
      const entry = page.getByPlaceholder("New todo... or filter by tag");
      for (const title of TASKS) {
        await entry.fill(title);
        await entry.press("Enter");
        await expect(page.getByText(title)).toBeVisible();
      }
      await page.getByRole("checkbox", { name: `Mark "${TASKS[0]}" as done` }).click();
      await expect(
        page.getByRole("checkbox", { name: `Mark "${TASKS[0]}" as not done` }),
      ).toBeChecked();
      await expectNoSeriousViolations(page, `home (${scheme})`);

      for (const path of SIGNED_IN_PAGES) {
        await page.goto(`/app${path}`);
        await expectNoSeriousViolations(page, `${path} (${scheme})`);
        if (path.startsWith("/verify-email")) {
          await page.screenshot({ path: join(SCREENSHOTS, `axe-verify-email-${scheme}.png`) });
        }
      }
    });
  });
}
