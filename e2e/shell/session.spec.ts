import { expect, request, test } from "@playwright/test";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";

import { createAccount } from "../web/accounts";
import { paths, requireBuilt } from "./paths";
import { ShellSession } from "./webdriver";
import { SERVICE_API, SERVICE_ORIGIN } from "../support/service-origin";

// Signing in inside the desktop shell: the client talks to the stand-in service through the
// native HTTP bridge (the page itself may not reach another origin), keeps the desktop token and
// sends it back with the desktop marker.

test.describe.configure({ mode: "serial" });

const APP = "velvane://localhost";
const TOKEN_KEY = "quorvel.desktop_session_id";
const PASSWORD = "a long enough secret";

interface JarCookie {
  domain: string;
  name: string;
  value: string;
}

test.describe("session inside the shell", () => {
  const email = `shell-${Date.now()}@example.test`;
  let shell: ShellSession;
  let userId: number;

  const storedToken = () =>
    shell.execute<string | null>(`return localStorage.getItem("${TOKEN_KEY}")`);

  async function screenshot(name: string): Promise<void> {
    writeFileSync(join(paths.screenshots, name), await shell.paintedScreenshot());
  }

  /** Records the page's own fetches from now on, in session storage so that the record
   * survives the full page load that follows a sign-in; the bridge's transport cannot be
   * wrapped (the shell freezes it), so its use shows in the bridge's cookie jar instead. */
  async function recordPageFetches(): Promise<void> {
    await shell.execute(`
      const pageFetch = window.fetch;
      window.fetch = (input, init) => {
        const seen = JSON.parse(sessionStorage.getItem("quorvel.test.fetches") || "[]");
        seen.push(String(input instanceof Request ? input.url : input));
        sessionStorage.setItem("quorvel.test.fetches", JSON.stringify(seen));
        return pageFetch.call(window, input, init);
      };`);
  }

  /** The session cookies the bridge keeps for the service, read from its jar file. */
  function jarSessions(): string[] {
    const file = join(shell.dataHome, "data", "app.quorvel.desktop", ".cookies");
    if (!existsSync(file)) return [];
    const jar = JSON.parse(readFileSync(file, "utf8")) as { cookies: JarCookie[] };
    return jar.cookies
      .filter((c) => c.name === "quorvel_session" && c.domain.endsWith("127.0.0.1") && c.value)
      .map((c) => c.value);
  }

  async function openSignIn(): Promise<void> {
    await shell.navigate(`${APP}/login`);
    await shell.waitFor(
      `document.querySelector("input[name=email]") || document.querySelector("nav .rail-avatar")`,
      15_000,
    );
  }

  test.beforeAll(async () => {
    requireBuilt(paths.shellBinary);
    mkdirSync(paths.screenshots, { recursive: true });
    const service = await request.newContext({ baseURL: SERVICE_ORIGIN });
    await createAccount(service, { email, password: PASSWORD, displayName: "Sam Shell" });
    const answer = await service.post(`${SERVICE_API}/auth/login`, {
      data: { email, password: PASSWORD },
    });
    userId = ((await answer.json()) as { user: { id: number } }).user.id;
    await service.dispose();
    shell = await ShellSession.start(paths.shellBinary);
  });

  test.afterAll(async () => {
    await shell?.quit();
  });

  test("signs in through the bridge and reads the current user", async () => {
    await openSignIn();
    expect(await storedToken()).toBeNull();
    expect(jarSessions()).toEqual([]);
    await recordPageFetches();

    await shell.type("input[name=email]", email);
    await shell.type("input[name=password]", PASSWORD);
    await shell.click("button[type=submit]");
    await shell.waitFor(`document.body.innerText.includes("Welcome back, Sam Shell")`, 15_000);
    expect(await shell.execute<string>("return location.href")).toBe(`${APP}/`);
    expect(await shell.execute<string>("return document.body.dataset.velvaneDesktopShell")).toBe(
      "true",
    );
    await screenshot("shell-signed-in.png");

    // The page's own fetch never reached the service: the bridge did, and kept its cookie.
    const pageFetches = await shell.execute<string[] | null>(
      `return JSON.parse(sessionStorage.getItem("quorvel.test.fetches") || "null")`,
    );
    expect((pageFetches ?? []).filter((url) => url.startsWith("http://127.0.0.1"))).toEqual([]);
    const token = await storedToken();
    expect(jarSessions()).toEqual([token]);

    // The stored token is a live session of this user, usable with the desktop marker.
    expect(token).toMatch(/^[\w-]{43}$/);
    const me = await fetch(`${SERVICE_API}/auth/me`, {
      headers: { authorization: `Bearer ${token}`, "x-quorvel-desktop": "velvane" },
    });
    expect(((await me.json()) as { user: { id: number } }).user.id).toBe(userId);
  });

  test("stays signed in across a reload and a restart of the shell", async () => {
    await openSignIn();
    await shell.waitFor(
      `location.pathname === "/" && document.querySelector("nav .rail-avatar")`,
      15_000,
    );
    const token = await storedToken();
    // The shell keeps the web view's storage under its data folder: a new process finds it.
    await shell.quit();
    shell = await ShellSession.start(paths.shellBinary, shell.dataHome);
    await shell.navigate(`${APP}/profile`);
    await shell.waitFor(`document.body.innerText.includes("Sam Shell")`, 20_000);
    expect(await storedToken()).toBe(token);
  });

  test("signing out ends the session and forgets the token", async () => {
    const token = await storedToken();
    await shell.navigate(`${APP}/profile`);
    await shell.waitFor(`document.querySelector("button.plain-button")`, 15_000);
    await shell.click("button.plain-button");
    await shell.waitFor(`document.querySelector("input[name=email]")`, 15_000);
    expect(await shell.execute<string>("return location.href")).toBe(`${APP}/login`);
    expect(await storedToken()).toBeNull();
    expect(jarSessions()).toEqual([]);
    const ended = await fetch(`${SERVICE_API}/auth/me`, {
      headers: { authorization: `Bearer ${token}`, "x-quorvel-desktop": "velvane" },
    });
    expect(ended.status).toBe(401);
  });

  test("a refused sign-in shows the service's message", async () => {
    await shell.type("input[name=email]", email);
    await shell.type("input[name=password]", "not the password");
    await shell.click("button[type=submit]");
    await shell.waitFor(`document.querySelector("[role=alert]")`, 15_000);
    expect(
      await shell.execute<string>(`return document.querySelector("[role=alert]").textContent`),
    ).toBe("Incorrect email or password");
    await screenshot("shell-sign-in-error.png");
  });
});
