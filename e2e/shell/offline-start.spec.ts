import { expect, request, test } from "@playwright/test";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";

import { setServiceMode, type ServiceMode } from "../support/service-mode";
import { createAccount } from "../web/accounts";
import { paths, requireBuilt } from "./paths";
import { ShellSession, WebDriverError } from "./webdriver";
import { SERVICE_API, SERVICE_ORIGIN } from "../support/service-origin";

// The desktop app starts from its local store when the service cannot be reached — stopped,
// hanging, or behind a proxy's error page — works on, and sends what was done meanwhile once
// the service is back, without anyone clicking.

test.describe.configure({ mode: "serial" });

const APP = "velvane://localhost";
const PASSWORD = "a long enough secret";
const ENTRY = ".quick-add-input";
const SEEDED = ["Water the ferns", "Call the plumber", "Book the dentist"];

interface ServiceTodo {
  title: string;
  is_completed: boolean;
  deleted_at: string | null;
}

test.describe("the desktop app without its service", () => {
  const email = `offline-start-${Date.now()}@example.test`;
  let shell: ShellSession;
  let dataHome = "";
  let token = "";

  const serviceTodos = async (): Promise<ServiceTodo[]> => {
    const answer = await fetch(`${SERVICE_API}/sync/bootstrap`, {
      headers: { authorization: `Bearer ${token}`, "x-quorvel-desktop": "velvane" },
    });
    return ((await answer.json()) as { todos: ServiceTodo[] }).todos.filter((t) => !t.deleted_at);
  };

  const rowTitles = () =>
    shell.execute<string[]>(
      `return [...document.querySelectorAll(".task-row .task-text")].map((e) => e.textContent)`,
    );

  /** Ticks the task as a person would, finding its row by its title. */
  async function completeTask(title: string): Promise<void> {
    const marked = await shell.execute<boolean>(
      `const row = [...document.querySelectorAll(".task-row")]
         .find((r) => r.querySelector(".task-text")?.textContent === arguments[0]);
       row?.querySelector(".task-check")?.setAttribute("data-target", arguments[0]);
       return Boolean(row);`,
      title,
    );
    expect(marked).toBe(true);
    await shell.click(`.task-check[data-target=${JSON.stringify(title)}]`);
  }

  async function addTask(title: string): Promise<void> {
    // Once (in a full run, with the service answering a proxy's error page) the line was gone
    // between the wait and the typing; the wait is repeated then, and a second miss fails.
    for (let attempt = 1; ; attempt += 1) {
      await shell.waitFor(
        `document.querySelector(".quick-add:not([data-busy])") && !document.querySelector("${ENTRY}").disabled`,
        10_000,
      );
      try {
        await shell.type(ENTRY, title);
        break;
      } catch (error) {
        if (attempt >= 2 || !(error instanceof WebDriverError) || error.status !== 404) throw error;
      }
    }
    await shell.click(".quick-add-submit");
    // The stored record replaces the placeholder card (its "Pending" tag can re-wrap the row);
    // only then is the list still, so the next click lands where it aims.
    await shell.waitFor(
      `[...document.querySelectorAll(".task-row:not([data-optimistic])")].some(
         (r) => r.querySelector(".task-text")?.textContent === ${JSON.stringify(title)})`,
      10_000,
    );
  }

  /** Closes the window and opens the app again with the service in `mode`. */
  async function restartWith(mode: ServiceMode): Promise<void> {
    await shell.quit();
    await setServiceMode(mode);
    shell = await ShellSession.start(paths.shellBinary, dataHome);
  }

  test.beforeAll(async () => {
    requireBuilt(paths.shellBinary);
    mkdirSync(paths.screenshots, { recursive: true });
    await setServiceMode("up");
    const service = await request.newContext({ baseURL: SERVICE_ORIGIN });
    await createAccount(service, { email, password: PASSWORD, displayName: "Tom Train" });
    await service.dispose();

    shell = await ShellSession.start(paths.shellBinary);
    dataHome = shell.dataHome;
    await shell.signIn(email, PASSWORD);
    await shell.waitFor(`document.querySelector(${JSON.stringify(ENTRY)})`, 20_000);
    token = (await shell.execute<string>(
      `return localStorage.getItem("quorvel.desktop_session_id")`,
    )) as string;
    for (const title of SEEDED) await addTask(title);
    await expect
      .poll(async () => (await serviceTodos()).map((t) => t.title).sort(), { timeout: 30_000 })
      .toEqual([...SEEDED].sort());
  });

  test.afterAll(async () => {
    await shell?.quit();
    await setServiceMode("up");
  });

  for (const mode of ["down", "hang", "bad-gateway"] as const) {
    test(`starts from the local store with the service ${mode}, works on, and syncs once it is back`, async () => {
      test.setTimeout(150_000);
      await restartWith(mode);

      // The local tasks show within a few seconds, whatever the service does.
      await shell.waitFor(`document.querySelectorAll(".task-row").length >= 3`, 6_000);
      expect(await rowTitles()).toEqual(expect.arrayContaining(SEEDED));

      // Work goes on: a new task and a completed one wait in the outbox.
      const written = `Written while the service was ${mode}`;
      await addTask(written);
      const done = SEEDED[["down", "hang", "bad-gateway"].indexOf(mode)] as string;
      await completeTask(done);
      // A hanging service is known to be gone only when the run's time limit ran out; a proxy's
      // error page is an answer, reported as a sync issue.
      await shell.waitFor(`/· \\d/.test(${badgeScript})`, 10_000);
      const label = mode === "bad-gateway" ? "Sync issue" : "Pending sync";
      await shell.waitFor(`/^${label} · \\d/.test(${badgeScript})`, 30_000);
      writeFileSync(
        join(paths.screenshots, `shell-offline-start-${mode}.png`),
        await shell.paintedScreenshot(),
      );

      // The service comes back; nobody clicks anything.
      await setServiceMode("up");
      await expect
        .poll(
          async () => {
            const todos = await serviceTodos();
            return {
              written: todos.some((t) => t.title === written),
              completed: todos.find((t) => t.title === done)?.is_completed ?? false,
            };
          },
          { timeout: 100_000, intervals: [1000] },
        )
        .toEqual({ written: true, completed: true });
      await shell.waitFor(`!/Pending/.test(${badgeScript})`, 20_000);
    });
  }

  test("signing out without the service ends the session on this device", async () => {
    await restartWith("down");
    await shell.waitFor(`document.querySelectorAll(".task-row").length >= 3`, 6_000);
    await shell.navigate(`${APP}/profile`);
    await shell.waitFor(`document.querySelector("button.plain-button")`, 10_000);
    await shell.click("button.plain-button");
    await shell.waitFor(`document.querySelector("input[name=email]")`, 15_000);

    // Opened again, still without the service: the sign-in page, not the last user's tasks.
    await restartWith("down");
    await shell.waitFor(`document.body.innerText.includes(${JSON.stringify(UNREACHABLE)})`, 15_000);
    expect(
      await shell.execute<number>(`return document.querySelectorAll(".task-row").length`),
    ).toBe(0);
    await setServiceMode("up");
  });
});

test("a device that never signed in shows the sign-in page and says the service cannot be reached", async () => {
  requireBuilt(paths.shellBinary);
  await setServiceMode("down");
  const shell = await ShellSession.start(paths.shellBinary);
  try {
    await shell.waitFor(`document.body.innerText.includes(${JSON.stringify(UNREACHABLE)})`, 15_000);
    expect(await shell.execute<string>("return location.pathname")).toBe("/login");
    writeFileSync(
      join(paths.screenshots, "shell-sign-in-unreachable.png"),
      await shell.paintedScreenshot(),
    );
  } finally {
    await shell.quit();
    await setServiceMode("up");
  }
});

const UNREACHABLE = "Cannot reach the service.";
const badgeScript = `document.querySelector('.sync-badge')?.textContent ?? ""`;
