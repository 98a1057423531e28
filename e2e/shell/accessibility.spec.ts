import { expect, request, test } from "@playwright/test";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";

import { SERVICE_ORIGIN } from "../support/service-origin";
import { createAccount } from "../web/accounts";
import { paths, requireBuilt } from "./paths";
import { axeFindings } from "./pictures";
import { completedTitlesOnService } from "./service-reads";
import { ShellSession } from "./webdriver";

// axe inside the shell's own engine (WebKitGTK): its source is injected through WebDriver's
// script execution and run on the sign-in page and on home with tasks, light and dark. No
// serious or critical finding may remain.

test.describe.configure({ mode: "serial", timeout: 180_000 });

const APP = "velvane://localhost";
const PASSWORD = "a long enough secret";
const ENTRY = 'input[placeholder="New todo... or filter by tag"]';
const TASKS = ["Water the ferns", "Call the plumber"];

test.describe("axe inside the shell", () => {
  const email = `shell-axe-${Date.now()}@example.test`;
  let shell: ShellSession;

  test.beforeAll(async () => {
    requireBuilt(paths.shellBinary);
    mkdirSync(paths.screenshots, { recursive: true });
    const service = await request.newContext({ baseURL: SERVICE_ORIGIN });
    await createAccount(service, { email, password: PASSWORD, displayName: "Sasha Shell" });
    await service.dispose();
    shell = await ShellSession.start(paths.shellBinary);
  });

  test.afterAll(async () => {
    await shell?.quit();
  });

  async function inScheme(scheme: "light" | "dark", path: string, ready: string) {
    await shell.execute(`localStorage.setItem("theme-preference", arguments[0]);`, scheme);
    await shell.navigate(`${APP}${path}`);
    await shell.waitFor(`document.querySelector(${JSON.stringify(ready)})`, 20_000);
    expect(
      await shell.execute<boolean>(`return document.documentElement.classList.contains("dark");`),
    ).toBe(scheme === "dark");
    await shell.executeAsync(`const done = arguments[arguments.length - 1];
      document.fonts.ready.then(() => done(), () => done());`);
  }

  test("the sign-in page, light and dark", async () => {
    await shell.navigate(`${APP}/login`);
    await shell.waitFor(`document.querySelector("input[name=email]")`, 20_000);
    for (const scheme of ["light", "dark"] as const) {
      await inScheme(scheme, "/login", "input[name=email]");
      expect(await axeFindings(shell), `sign-in (${scheme})`).toEqual([]);
    }
  });

  test("home with an open and a completed task, light and dark", async () => {
    await shell.signIn(email, PASSWORD);
    await shell.waitFor(`document.querySelector(${JSON.stringify(ENTRY)})`, 20_000);
    for (const title of TASKS) {
      await shell.type(ENTRY, title);
      await shell.click(".quick-add-submit");
      await shell.waitFor(
        `[...document.querySelectorAll(".task-row:not([data-optimistic]) .task-check")].some(
          (b) => b.getAttribute("aria-label") === ${JSON.stringify(`Mark "${title}" as done`)})`,
      );
    }
    await shell.click(`.task-check[aria-label=${JSON.stringify(`Mark "${TASKS[0]}" as done`)}]`);
    await shell.waitFor(`document.querySelector(".task-item[data-done] .task-check")`);
    // The completion has reached the service before the page is loaded again.
    await expect
      .poll(() => completedTitlesOnService(shell), { timeout: 30_000 })
      .toEqual([TASKS[0]]);
    for (const scheme of ["light", "dark"] as const) {
      await inScheme(scheme, "/", ".task-item[data-done]");
      expect(await axeFindings(shell), `home (${scheme})`).toEqual([]);
      writeFileSync(
        join(paths.screenshots, `shell-axe-home-${scheme}.png`),
        await shell.paintedScreenshot(),
      );
    }
  });
});
