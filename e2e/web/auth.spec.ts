import { expect, test, type Page } from "@playwright/test";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { createAccount, mailedLinks, pathOf } from "./accounts";
import { SERVICE_ORIGIN } from "../support/service-origin";

const SCREENSHOTS = join(dirname(fileURLToPath(import.meta.url)), "..", "screenshots");
const PASSWORD = "a long enough secret";
let serial = 0;
const uniqueEmail = (name: string) => `${name}-${Date.now()}-${++serial}@example.test`;

async function signIn(page: Page, email: string, password = PASSWORD) {
  // Exactly "Email": the verification page's region is named "Email verification" too.
  await page.getByLabel("Email", { exact: true }).fill(email);
  await page.getByLabel("Password", { exact: true }).fill(password);
  await page.getByRole("button", { name: "Sign in" }).click();
}

const powVerified = (page: Page) =>
  expect(page.locator('[data-pow-status="verified"]')).toBeVisible({ timeout: 20_000 });

test.describe("accounts on the web", () => {
  test("register, confirm by mail, sign in with a welcome and sign out", async ({ page }) => {
    const email = uniqueEmail("reg");
    await page.goto("/app/register");
    await page.getByLabel("Email").fill(email);
    await page.getByLabel("Display name (optional)").fill("Rita Register");
    await page.getByLabel("Password", { exact: true }).fill("short");
    await page.getByLabel("Confirm password").fill("short");
    await powVerified(page);
    const create = page.getByRole("button", { name: "Create account" });
    await create.click();
    await expect(page.getByRole("alert")).toHaveText(
      "The password must have at least 8 characters.",
    );
    await page.getByLabel("Password", { exact: true }).fill(PASSWORD);
    await page.getByLabel("Confirm password").fill(`${PASSWORD}!`);
    await create.click();
    await expect(page.getByRole("alert")).toHaveText("The passwords do not match.");
    await page.getByLabel("Confirm password").fill(PASSWORD);
    await create.click();
    await expect(
      page.getByText("Check your email to verify your account. You can sign in after approval."),
    ).toBeVisible();
    await expect(page.getByRole("button", { name: "Resend verification email" })).toBeEnabled();
    expect(await page.evaluate(() => sessionStorage.getItem("zul.just_logged_in"))).toBeNull();
    await page.screenshot({ path: join(SCREENSHOTS, "auth-register-prompt-en.png") });

    // Not yet confirmed: the sign-in page says so and offers the mail again.
    await page.goto("/app/login");
    await signIn(page, email);
    await expect(page.getByRole("alert")).toHaveText(
      "Your account is waiting for e-mail verification or approval.",
    );
    await page.getByRole("button", { name: "Resend verification email" }).click();
    await expect(page.getByText("Verification email sent. Check your inbox.")).toBeVisible();

    const links = await mailedLinks(page.request, email);
    expect(links).toHaveLength(2);
    await page.goto(pathOf(links[1] ?? ""));
    await expect(page.getByText("Your email is verified. You can sign in now.")).toBeVisible();
    await page.screenshot({ path: join(SCREENSHOTS, "auth-verify-success-en.png") });
    await page.getByRole("button", { name: "Back to sign in" }).click();
    await expect(page).toHaveURL(/\/app\/login$/);

    await signIn(page, email);
    await expect(page.getByText("Welcome back, Rita Register")).toBeVisible();
    await expect(page).toHaveURL(/\/app\/$/);
    await expect(page.getByRole("heading", { level: 1, name: "Today" })).toBeVisible();
    expect(await page.evaluate(() => document.body.dataset.velvaneDesktopShell)).toBe("true");
    await page.screenshot({ path: join(SCREENSHOTS, "auth-signed-in-en.png") });
    // The toast comes once per sign-in, not on a reload.
    await page.reload();
    await expect(page.getByRole("heading", { level: 1, name: "Today" })).toBeVisible();
    await expect(page.getByText("Welcome back, Rita Register")).toHaveCount(0);

    await page.getByRole("link", { name: "Rita Register" }).click();
    await expect(page).toHaveURL(/\/app\/profile$/);
    await page.getByRole("button", { name: "Log out" }).click();
    await expect(page).toHaveURL(/\/app\/login$/);
    expect((await page.request.get("/app/api/auth/me")).status()).toBe(401);
  });

  test("a demanded proof of work joins the sign-in; an expired token restarts it", async ({
    page,
  }) => {
    const email = uniqueEmail("pow");
    await createAccount(page.request, { email, password: PASSWORD, displayName: "Pia" });
    for (let i = 0; i < 3; i++) {
      const failed = await page.request.post("/app/api/auth/login", {
        data: { email, password: "wrong password" },
      });
      expect(failed.status()).toBe(401);
    }
    await page.goto("/app/login");
    const bodies: Record<string, unknown>[] = [];
    page.on("request", (r) => {
      if (r.url().endsWith("/auth/login")) bodies.push(r.postDataJSON());
    });
    await signIn(page, email);
    await expect(
      page.getByText("Please complete the proof-of-work puzzle to continue."),
    ).toBeVisible();
    expect(bodies[0]).not.toHaveProperty("pow_token");
    await powVerified(page);
    await page.screenshot({ path: join(SCREENSHOTS, "auth-login-pow-en.png") });

    // The service answers "token expired": the widget starts over with a new challenge.
    await page.route("**/app/api/auth/login", (route) =>
      route.fulfill({ status: 400, json: { detail: "Token expired" } }),
    );
    const newChallenge = page.waitForRequest((r) => r.url().includes("/auth/pow/challenge"));
    await page.getByRole("button", { name: "Sign in" }).click();
    await newChallenge;
    expect(bodies[1]).toMatchObject({ pow_token: expect.any(String) });
    await expect(page.getByRole("alert")).toHaveText("Token expired");
    await page.unroute("**/app/api/auth/login");
    await powVerified(page);

    await page.getByRole("button", { name: "Sign in" }).click();
    await expect(page.getByText("Welcome back, Pia")).toBeVisible();
    expect(bodies[2]?.pow_token).toEqual(expect.any(String));
    expect(bodies[2]?.pow_token).not.toEqual(bodies[1]?.pow_token);
  });

  test("a password reset by mail", async ({ page }) => {
    const email = uniqueEmail("reset");
    await createAccount(page.request, { email, password: PASSWORD });
    await page.goto("/app/login");
    await page.getByRole("link", { name: "Forgot password?" }).click();
    // The sign-in page has an Email field too: wait for the next page before typing.
    await expect(page.getByRole("heading", { level: 1, name: "Forgot password" })).toBeVisible();
    await page.getByLabel("Email").fill(email);
    await powVerified(page);
    await page.getByRole("button", { name: "Send reset link" }).click();
    await expect(
      page.getByText(`If an account exists for ${email}, we sent a reset link.`),
    ).toBeVisible();
    const link = (await mailedLinks(page.request, email)).find((l) => l.includes("reset-password"));
    await page.goto(pathOf(link ?? ""));
    await page.getByLabel("New password", { exact: true }).fill("a brand new secret");
    await page.getByLabel("Confirm new password").fill("a brand new secret");
    await page.getByRole("button", { name: "Save new password" }).click();
    await expect(page.getByText("Your password was changed. You can sign in now.")).toBeVisible();
    await page.getByRole("button", { name: "Back to sign in" }).click();
    await signIn(page, email, "a brand new secret");
    await expect(page).toHaveURL(/\/app\/$/);
  });
});

test.describe("the guards", () => {
  test("signed out: unknown paths and the way back after sign-in", async ({ page }) => {
    const email = uniqueEmail("guard");
    await createAccount(page.request, { email, password: PASSWORD, displayName: "Gus" });
    await page.goto("/app/no/such/page");
    await expect(page).toHaveURL(/\/app\/login$/);
    await page.goto("/app/settings/display");
    await expect(page).toHaveURL(/\/app\/login$/);
    await signIn(page, email);
    await expect(page).toHaveURL(/\/app\/settings\/display$/);
    await expect(page.getByRole("heading", { level: 1, name: "Settings: display" })).toBeVisible();

    // Signed in now.
    await page.goto("/app/no/such/page");
    await expect(page).toHaveURL(/\/app\/?$/);
    await page.goto("/app/planning");
    await expect(page).toHaveURL(/\/app\/?$/);
    await page.goto("/app/communities/groups");
    await expect(page).toHaveURL(/\/app\/people$/);
    await page.goto("/app/reports/7");
    await expect(page).toHaveURL(/\/app\/reports\/7\/edit$/);
    await page.goto("/app/coaches/create");
    await expect(page).toHaveURL(/\/app\/coaches\/create\/identity$/);
    // The rail marks the area and its pages.
    await page.goto("/app/people");
    await expect(page.getByRole("link", { name: "People" })).toHaveAttribute(
      "aria-current",
      "page",
    );
    await page.getByRole("link", { name: "Today" }).click();
    await expect(page).toHaveURL(/\/app\/?$/);
    await expect(page.getByRole("link", { name: "Today" })).toHaveAttribute("aria-current", "page");
    // The activity pop-over waits for content and closes when the rail navigates.
    await page.getByRole("button", { name: "Activity" }).click();
    await expect(page.getByRole("dialog", { name: "Activity" })).toHaveText("Loading...");
    await page.getByRole("link", { name: "Focus" }).click();
    await expect(page).toHaveURL(/\/app\/purpose$/);
    await expect(page.getByRole("dialog", { name: "Activity" })).toHaveCount(0);
    await page.getByRole("link", { name: "Gus" }).click();
    await page.goto("/app/settings");
    await expect(page.getByRole("link", { name: "Gus" })).toHaveAttribute("aria-current", "page");
  });

  test("a protocol-relative return path falls back to /", async ({ page }) => {
    const email = uniqueEmail("evil");
    await createAccount(page.request, { email, password: PASSWORD });
    await page.goto("/app/login");
    await page.evaluate(() =>
      history.replaceState({ usr: { from: "//evil" }, key: "evil", idx: 0 }, "", location.href),
    );
    await page.reload();
    await signIn(page, email);
    await expect(page).toHaveURL(`${SERVICE_ORIGIN}/app/`);
  });

  test("public pages render alone when embedded", async ({ page }) => {
    await page.goto("/app/u/someone?embed=true");
    await expect(page.getByRole("heading", { level: 1, name: "Profile" })).toBeVisible();
    await expect(page.locator("nav")).toHaveCount(0);
    expect(await page.evaluate(() => document.body.dataset.velvaneDesktopShell)).toBeUndefined();
    await page.goto("/app/u/someone");
    await expect(page.getByRole("heading", { level: 1, name: "Profile" })).toBeVisible();
    expect(await page.evaluate(() => document.body.dataset.velvaneDesktopShell)).toBe("true");
  });
});

test.describe("screenshots of the account pages", () => {
  for (const language of ["en", "cs"]) {
    test(`in ${language}`, async ({ page }) => {
      await page.setViewportSize({ width: 1000, height: 820 });
      for (const path of [
        "login",
        "register",
        "verify-email",
        "forgot-password",
        "reset-password",
      ]) {
        await page.goto(`/app/${path}?lng=${language}`);
        await expect(page.locator("h1")).toBeVisible();
        await page.waitForLoadState("networkidle");
        await page.screenshot({ path: join(SCREENSHOTS, `auth-${path}-${language}.png`) });
      }
    });
  }
});
