import { spawn, type ChildProcess } from "node:child_process";
import { mkdtempSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";

// A minimal W3C WebDriver client for the shell, spoken to Debian's WebKitWebDriver, which
// launches the shell with automation enabled.

const ELEMENT_KEY = "element-6066-11e4-a52e-4f735466cecf";

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const address = server.address();
      const port = typeof address === "object" && address ? address.port : 0;
      server.close(() => resolve(port));
    });
  });
}

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

export class WebDriverError extends Error {
  constructor(
    readonly status: number,
    readonly body: unknown,
  ) {
    super(`WebDriver answered ${status}: ${JSON.stringify(body)}`);
  }
}

export class ShellSession {
  private constructor(
    private readonly driver: ChildProcess,
    private readonly base: string,
    private readonly id: string,
    readonly dataHome: string,
  ) {}

  /** Starts the WebDriver and, through it, the shell at `binary`: with fresh data folders, or
   * with those of an earlier session to see what the shell kept. `env` adds to the shell's
   * environment. */
  static async start(
    binary: string,
    dataHome: string = mkdtempSync(join(tmpdir(), "quorvel-shell-")),
    env: Record<string, string> = {},
  ): Promise<ShellSession> {
    const port = await freePort();
    const driver = spawn("WebKitWebDriver", [`--port=${port}`], {
      stdio: ["ignore", "ignore", "inherit"],
      env: {
        ...process.env,
        XDG_DATA_HOME: join(dataHome, "data"),
        XDG_CACHE_HOME: join(dataHome, "cache"),
        ...env,
      },
    });
    const base = `http://127.0.0.1:${port}`;
    for (let i = 0; ; i++) {
      try {
        const r = await fetch(`${base}/status`);
        if (r.ok) break;
      } catch {
        if (i > 100) throw new Error("WebKitWebDriver did not start");
      }
      await sleep(50);
    }
    const created = await call(base, "POST", "/session", {
      capabilities: {
        // The shell turns automation on only for "--automation" together with the inspector
        // address that the WebDriver sets in its environment.
        alwaysMatch: { "webkitgtk:browserOptions": { binary, args: ["--automation"] } },
      },
    });
    const { sessionId } = created as { sessionId: string };
    return new ShellSession(driver, base, sessionId, dataHome);
  }

  get driverPid(): number {
    return this.driver.pid ?? -1;
  }

  command(method: string, path: string, body?: unknown): Promise<unknown> {
    return call(this.base, method, `/session/${this.id}${path}`, body);
  }

  navigate(url: string) {
    return this.command("POST", "/url", { url });
  }

  async url(): Promise<string> {
    return (await this.command("GET", "/url")) as string;
  }

  async windowRect(): Promise<Rect> {
    return (await this.command("GET", "/window/rect")) as Rect;
  }

  async setWindowRect(rect: Partial<Rect>): Promise<Rect> {
    return (await this.command("POST", "/window/rect", rect)) as Rect;
  }

  async execute<T>(script: string, ...args: unknown[]): Promise<T> {
    return (await this.command("POST", "/execute/sync", { script, args })) as T;
  }

  /** Runs an async function body; its last argument is the callback WebDriver waits for. */
  async executeAsync<T>(script: string, ...args: unknown[]): Promise<T> {
    return (await this.command("POST", "/execute/async", { script, args })) as T;
  }

  /** A picture of the page once it has painted what the DOM already holds. */
  async paintedScreenshot(): Promise<Buffer> {
    await this.executeAsync(`const done = arguments[arguments.length - 1];
      requestAnimationFrame(() => requestAnimationFrame(() => done()));`);
    return this.screenshot();
  }

  /** The shell draws without the compositor, and then the engine answers a screenshot only
   * once the page paints again: a one-pixel, all but transparent dot keeps it painting while
   * the picture is taken. */
  async screenshot(): Promise<Buffer> {
    await this.execute(`
      const dot = document.createElement('div');
      dot.id = 'quorvel-test-repaint';
      dot.style.cssText = 'position:fixed;right:0;bottom:0;width:1px;height:1px;pointer-events:none';
      document.documentElement.appendChild(dot);
      let odd = false;
      window.__quorvelRepaint = setInterval(() => {
        odd = !odd;
        dot.style.background = odd ? 'rgba(0,0,0,0.004)' : 'transparent';
      }, 16);`);
    try {
      return Buffer.from((await this.command("GET", "/screenshot")) as string, "base64");
    } finally {
      await this.execute(`clearInterval(window.__quorvelRepaint);
        document.getElementById('quorvel-test-repaint')?.remove();`);
    }
  }

  /** The WebDriver id of the first element matching a CSS selector. */
  async element(selector: string): Promise<string> {
    const found = (await this.command("POST", "/element", {
      using: "css selector",
      value: selector,
    })) as Record<string, string>;
    const id = found[ELEMENT_KEY];
    if (!id) throw new Error(`no element ${selector}`);
    return id;
  }

  /** The WebDriver ids of every element matching a CSS selector, in document order. */
  async elements(selector: string): Promise<string[]> {
    const found = (await this.command("POST", "/elements", {
      using: "css selector",
      value: selector,
    })) as Record<string, string>[];
    return found.map((entry) => entry[ELEMENT_KEY] ?? "");
  }

  async findText(selector: string): Promise<string> {
    return (await this.command("GET", `/element/${await this.element(selector)}/text`)) as string;
  }

  /** Replaces a field's text by typing, as a person would. */
  async type(selector: string, text: string): Promise<void> {
    await this.typeInto(await this.element(selector), text);
  }

  async typeInto(elementId: string, text: string): Promise<void> {
    await this.command("POST", `/element/${elementId}/clear`, {});
    await this.command("POST", `/element/${elementId}/value`, { text });
  }

  /** Sends keys to an element (focusing it first) without clearing it. */
  async keysInto(elementId: string, text: string): Promise<void> {
    await this.command("POST", `/element/${elementId}/value`, { text });
  }

  /** Sends keys to a field without clearing it first; WebDriver's key codes (for example
   * '\uE015' ArrowDown, '\uE007' Enter, '\uE009' Control, held until '\uE000') are allowed. */
  async keys(selector: string, text: string): Promise<void> {
    await this.keysInto(await this.element(selector), text);
  }

  async click(selector: string): Promise<void> {
    await this.clickElement(await this.element(selector));
  }

  async clickElement(elementId: string): Promise<void> {
    await this.command("POST", `/element/${elementId}/click`, {});
  }

  /** The WebDriver id of the element a script expression evaluates to in the page (one found
   * by its text or name, say), once there is one. */
  async elementFrom(expression: string, timeoutMs = 10_000): Promise<string> {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const found = await this.execute<Record<string, string> | null>(
        `return ${expression};`,
      ).catch(
        () => null, // the page may be between documents
      );
      const id = found?.[ELEMENT_KEY];
      if (id) return id;
      if (Date.now() > deadline) throw new Error(`no element for ${expression}`);
      await sleep(100);
    }
  }

  /** Presses and releases each key in turn on whatever has the focus, as a keyboard does. */
  async press(...keys: string[]): Promise<void> {
    await this.keyActions(
      keys.flatMap((value) => [
        { type: "keyDown", value },
        { type: "keyUp", value },
      ]),
    );
  }

  /** Holds the keys down together, then lets them go (a modifier first: Shift+Tab). */
  async chord(...keys: string[]): Promise<void> {
    await this.keyActions([
      ...keys.map((value) => ({ type: "keyDown", value })),
      ...[...keys].reverse().map((value) => ({ type: "keyUp", value })),
    ]);
  }

  private async keyActions(actions: { type: string; value: string }[]): Promise<void> {
    await this.command("POST", "/actions", { actions: [{ type: "key", id: "keyboard", actions }] });
  }
  /** Signs in on the app's sign-in page as a person would. */
  async signIn(email: string, password: string): Promise<void> {
    await this.navigate("velvane://localhost/login");
    await this.waitFor(`document.querySelector("input[name=email]")`, 20_000);
    await this.type("input[name=email]", email);
    await this.type("input[name=password]", password);
    await this.click("button[type=submit]");
  }

  /** Waits until `predicate` (a script returning a boolean) holds in the page. */
  async waitFor(predicate: string, timeoutMs = 10_000): Promise<void> {
    const deadline = Date.now() + timeoutMs;
    while (Date.now() < deadline) {
      try {
        if (await this.execute<boolean>(`return Boolean(${predicate});`)) return;
      } catch {
        // the page may be between documents
      }
      await sleep(100);
    }
    throw new Error(`timed out waiting for ${predicate}`);
  }

  async quit(): Promise<void> {
    try {
      await call(this.base, "DELETE", `/session/${this.id}`);
    } finally {
      this.driver.kill();
    }
  }
}

async function call(base: string, method: string, path: string, body?: unknown): Promise<unknown> {
  const response = await fetch(base + path, {
    method,
    headers: body === undefined ? {} : { "content-type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const parsed = (await response.json()) as { value: unknown };
  if (!response.ok) throw new WebDriverError(response.status, parsed.value);
  return parsed.value;
}
