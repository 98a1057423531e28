import { expect, test } from "@playwright/test";
import { SERVICE_ORIGIN } from "../support/service-origin";

test.describe("the first page on the web", () => {
  test("renders the product with its logo, title, theme and service worker", async ({ page }) => {
    const problems: string[] = [];
    page.on("console", (message) => {
      if (message.type() === "error") problems.push(message.text());
    });
    page.on("response", (response) => {
      if (response.status() >= 400) problems.push(`${response.status()} ${response.url()}`);
    });

    await page.goto("/app/");

    // Signed out, "/" leads to the sign-in page.
    await expect(page).toHaveURL(/\/app\/login$/);
    await expect(page.getByRole("heading", { level: 1, name: "Sign in" })).toBeVisible();
    await expect(page).toHaveTitle("Quorvel");

    const logo = page.locator("img.auth-logo");
    await expect(logo).toHaveAttribute("src", "/app/logo.svg");
    await expect
      .poll(() => logo.evaluate((img: HTMLImageElement) => img.naturalWidth))
      .toBeGreaterThan(0);

    await expect(page.locator("#app-theme-stylesheet")).toHaveAttribute(
      "href",
      "/app/themes/default.css",
    );
    await expect(page.locator("link[id^='app-theme-stylesheet-']")).toHaveCount(0);
    // The theme really applies: its tokens resolve and the page is painted with them.
    await expect
      .poll(() =>
        page.evaluate(() => ({
          token: getComputedStyle(document.documentElement).getPropertyValue("--background").trim(),
          body: getComputedStyle(document.body).backgroundColor,
        })),
      )
      .toEqual({ token: "42 38% 95%", body: expect.stringMatching(/^rgb\(24\d, 24\d, 23\d\)$/) });

    const scope = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      return registration.scope;
    });
    expect(scope).toBe(`${SERVICE_ORIGIN}/app/`);
    const cached = await page.evaluate(async () => {
      const names = await caches.keys();
      const cache = await caches.open(names[0] ?? "none");
      return (await cache.keys()).map((request) => new URL(request.url).pathname);
    });
    expect(cached).toEqual(
      expect.arrayContaining(["/app/", "/app/logo-dark.svg", "/app/default_kittens.jpg"]),
    );

    // Signed out, the current-user request is answered 401 by contract; nothing else may fail.
    const expected = /401 .*\/app\/api\/auth\/me$|status of 401 \(Unauthorized\)/;
    expect(problems.filter((problem) => !expected.test(problem))).toEqual([]);
  });

  test("a reload on a client route still shows the client", async ({ page }) => {
    await page.goto("/app/planning");
    await expect(page.getByRole("heading", { level: 1, name: "Sign in" })).toBeVisible();
  });

  test("?lng=cs shows Czech and remembers it", async ({ page }) => {
    await page.goto("/app/?lng=cs");
    await expect(page.getByRole("heading", { level: 1, name: "Přihlášení" })).toBeVisible();
    await expect(page.getByRole("button", { name: "Čeština" })).toHaveAttribute(
      "aria-pressed",
      "true",
    );

    await page.goto("/app/");
    await expect(page.getByRole("heading", { level: 1, name: "Přihlášení" })).toBeVisible();

    await page.getByRole("button", { name: "English" }).click();
    await expect(page.getByRole("heading", { level: 1, name: "Sign in" })).toBeVisible();
  });
});
