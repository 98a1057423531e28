import { expect, request, test } from "@playwright/test";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";

import { createAccount } from "../web/accounts";
import { paths, requireBuilt } from "./paths";
import { ShellSession } from "./webdriver";
import { SERVICE_API, SERVICE_ORIGIN } from "../support/service-origin";

// Private items and live notifications inside the desktop shell: the key is derived and the
// tokens made by the engine's own Web Crypto, the change travels through the native bridge, and
// the page's notification socket (which cannot carry the session cookie) is admitted by the
// token it sends first.

test.describe.configure({ mode: "serial", timeout: 120_000 });

const APP = "velvane://localhost";
const TOKEN_KEY = "quorvel.desktop_session_id";
const PASSWORD = "a long enough secret";
const PASSPHRASE = "quiet harbour lantern";
const TITLE = "Renew the passport";
const ENTRY = 'input[placeholder="New todo... or filter by tag"]';

test.describe("private items inside the shell", () => {
  const email = `shell-private-${Date.now()}@example.test`;
  let shell: ShellSession;
  let userId: number;

  const openSockets = async (): Promise<number> => {
    const answer = await fetch(`${SERVICE_ORIGIN}/__dev/sockets?user_id=${userId}`);
    return ((await answer.json()) as { open: number }).open;
  };

  /** The task rows of the shell's local store. */
  const storedTodos = () =>
    shell.executeAsync<{ data: Record<string, unknown>; syncStatus: string }[]>(`
      const done = arguments[arguments.length - 1];
      const open = indexedDB.open("quorvel-offline");
      open.onerror = () => done([]);
      open.onsuccess = () => {
        const db = open.result;
        const read = db.transaction("todos").objectStore("todos").getAll();
        read.onsuccess = () => { db.close(); done(read.result); };
        read.onerror = () => { db.close(); done([]); };
      };`);

  test.beforeAll(async () => {
    requireBuilt(paths.shellBinary);
    mkdirSync(paths.screenshots, { recursive: true });
    const service = await request.newContext({ baseURL: SERVICE_ORIGIN });
    await createAccount(service, { email, password: PASSWORD, displayName: "Pia Private" });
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

  test("the page's notification socket is admitted by its first message", async () => {
    await shell.navigate(`${APP}/login`);
    await shell.waitFor(`document.querySelector("input[name=email]")`, 20_000);
    expect(await openSockets()).toBe(0);
    await shell.type("input[name=email]", email);
    await shell.type("input[name=password]", PASSWORD);
    await shell.click("button[type=submit]");
    await shell.waitFor(`document.querySelector(${JSON.stringify(ENTRY)})`, 20_000);
    await expect.poll(openSockets, { timeout: 15_000 }).toBe(1);
  });

  test("a private task is encrypted in the engine and reaches the service only as a token", async () => {
    await shell.type(ENTRY, TITLE);
    await shell.waitFor(`document.querySelector('[role=radio][data-privacy=private]')`);
    await shell.click("[role=radio][data-privacy=private]");
    await shell.waitFor(`document.querySelector("[role=dialog] input")`);
    // The set-up dialog's two fields: the passphrase and its confirmation.
    const inputs = await shell.elements("[role=dialog] input");
    expect(inputs).toHaveLength(2);
    for (const input of inputs) {
      await shell.typeInto(input, PASSPHRASE);
    }
    await shell.click("[role=dialog] button[type=submit]");
    await shell.waitFor(`!document.querySelector("[role=dialog]")`, 30_000);
    await shell.waitFor(
      `document.querySelector("[role=radio][data-privacy=private]")?.getAttribute("aria-checked") === "true"`,
    );
    await shell.click(".quick-add-submit");
    await shell.waitFor(`document.body.innerText.includes(${JSON.stringify(TITLE)})`, 30_000);

    // The device keeps only the token.
    const stored = await storedTodos();
    expect(stored).toHaveLength(1);
    expect(String(stored[0]?.data.title)).toMatch(/^gAAAAA/);
    expect(JSON.stringify(stored)).not.toContain(TITLE);

    // The sync runner sends it through the bridge; the service holds the same kind of token.
    const token = await shell.execute<string>(`return localStorage.getItem("${TOKEN_KEY}")`);
    await expect
      .poll(
        async () => {
          const answer = await fetch(`${SERVICE_API}/sync/bootstrap`, {
            headers: { authorization: `Bearer ${token}`, "x-quorvel-desktop": "velvane" },
          });
          const body = (await answer.json()) as { todos: { title: string; privacy: string }[] };
          return body.todos.map((todo) => [todo.privacy, todo.title.slice(0, 6)]);
        },
        { timeout: 30_000 },
      )
      .toEqual([["private", "gAAAAA"]]);

    // The rail's sync button opens the panel: the run that sent the task went through.
    await shell.click('button.rail-item[title="Sync"]');
    await shell.waitFor(
      `document.querySelector(".rail-popover")?.textContent.includes("No conflicts.")`,
      15_000,
    );
    writeFileSync(
      join(paths.screenshots, "shell-private-task.png"),
      await shell.paintedScreenshot(),
    );
  });
});
