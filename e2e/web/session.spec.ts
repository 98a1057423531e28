import { expect, test, type Page } from "@playwright/test";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { createAccount } from "./accounts";

const SCREENSHOTS = join(dirname(fileURLToPath(import.meta.url)), "..", "screenshots");
const PASSWORD = "a long enough secret";

async function signIn(page: Page, email: string, password: string) {
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Password").fill(password);
  await page.getByRole("button", { name: "Sign in" }).click();
}

test.describe("signing in on the web", () => {
  const email = `web-${Date.now()}@example.test`;

  test.beforeAll(async ({ request }) => {
    await createAccount(request, { email, password: PASSWORD, displayName: "Wendy Web" });
  });

  test("signs in with the session cookie, shows the current user and signs out", async ({
    page,
  }) => {
    await page.setViewportSize({ width: 1100, height: 760 });
    await page.goto("/app/");
    await expect(page).toHaveURL(/\/app\/login$/);
    await expect(page.getByRole("heading", { level: 1, name: "Sign in" })).toBeVisible();
    await page.screenshot({ path: join(SCREENSHOTS, "web-sign-in.png") });

    await signIn(page, email, "not the password");
    await expect(page.getByRole("alert")).toHaveText("Incorrect email or password");
    await page.screenshot({ path: join(SCREENSHOTS, "web-sign-in-error.png") });

    const me = page.waitForResponse(
      (r) => r.url().endsWith("/app/api/auth/me") && r.status() === 200,
    );
    await signIn(page, email, PASSWORD);
    const user = (await (await me).json()).user;
    expect(user).toMatchObject({ email, display_name: "Wendy Web", role: "user" });

    await expect(page.getByRole("link", { name: "Wendy Web" })).toBeVisible();
    const cookies = await page.context().cookies();
    expect(cookies.find((c) => c.name === "quorvel_session")).toMatchObject({
      httpOnly: true,
      path: "/app/api",
    });
    // The web client never keeps a desktop token.
    expect(await page.evaluate(() => localStorage.getItem("quorvel.desktop_session_id"))).toBe(
      null,
    );
    await page.screenshot({ path: join(SCREENSHOTS, "web-signed-in.png") });

    await page.reload();
    await page.getByRole("link", { name: "Wendy Web" }).click();
    await expect(page.getByRole("heading", { level: 1, name: "Wendy Web" })).toBeVisible();
    await page.getByRole("button", { name: "Log out" }).click();
    await expect(page.getByRole("button", { name: "Sign in" })).toBeVisible();
    await expect(page).toHaveURL(/\/app\/login$/);
    const after = await page.request.get("/app/api/auth/me");
    expect(after.status()).toBe(401);
  });

  test("shows the service's refusal in the client's language", async ({ page }) => {
    await page.goto("/app/login?lng=cs");
    await expect(page.getByRole("heading", { level: 1, name: "Přihlášení" })).toBeVisible();
    await page.getByLabel("E-mail").fill(email);
    await page.getByLabel("Heslo").fill("špatně");
    await page.getByRole("button", { name: "Přihlásit se" }).click();
    await expect(page.getByRole("alert")).toHaveText("Nesprávný e-mail nebo heslo");
    await page.screenshot({ path: join(SCREENSHOTS, "web-sign-in-error-cs.png") });
  });
});
