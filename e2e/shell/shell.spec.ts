import { expect, test } from "@playwright/test";
import { execFileSync, spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { paths, requireBuilt } from "./paths";
import { ShellSession } from "./webdriver";

test.describe.configure({ mode: "serial" });

const APP = "velvane://localhost";

function probeWindow(): { width: number; height: number; minWidth: number; minHeight: number } {
  return JSON.parse(execFileSync(paths.x11Probe, ["info", "Quorvel"], { encoding: "utf8" }));
}

function processAlive(pid: number): boolean {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

function shellPidUnder(driverPid: number): number {
  const out = execFileSync("pgrep", ["-P", String(driverPid)], { encoding: "utf8" }).trim();
  return Number(out.split("\n")[0]);
}

test.describe("the desktop shell", () => {
  let shell: ShellSession;

  test.beforeAll(async () => {
    requireBuilt(paths.shellBinary, paths.x11Probe);
    mkdirSync(paths.screenshots, { recursive: true });
    shell = await ShellSession.start(paths.shellBinary);
    await shell.waitFor(
      `document.readyState === 'complete' && document.body.innerText.includes('Quorvel')`,
    );
  });

  test.afterAll(async () => {
    await shell?.quit();
  });

  test('opens one window titled "Quorvel" at 1180 × 820 that cannot shrink below 420 × 620', async () => {
    const window = probeWindow();
    expect(window).toMatchObject({ width: 1180, height: 820, minWidth: 420, minHeight: 620 });
    expect(await shell.windowRect()).toMatchObject({ width: 1180, height: 820 });

    const shrunk = await shell.setWindowRect({ width: 200, height: 300 });
    expect(shrunk.width).toBe(420);
    expect(shrunk.height).toBe(620);
    await shell.setWindowRect({ width: 1180, height: 820 });
    expect(probeWindow()).toMatchObject({ width: 1180, height: 820 });
  });

  test("renders the start page from the embedded table", async () => {
    // Signed out, the client's router moves on from "/" to the sign-in page.
    expect(await shell.url()).toMatch(/^velvane:\/\/localhost\/(login)?$/);
    await shell.waitFor(`document.title === 'Quorvel'`);
    expect(await shell.execute<string>("return document.body.innerText")).toContain("Quorvel");
    // The pre-paint script ran under the policy and installed the desktop theme.
    expect(
      await shell.execute<string | null>(
        `return document.getElementById('app-theme-stylesheet')?.getAttribute('href') ?? null`,
      ),
    ).toBe("/themes/velvane-desktop.css");
    // The bridge's script is injected despite the policy.
    expect(await shell.execute<string>("return typeof window.__VELVANE_INTERNALS__.invoke")).toBe(
      "function",
    );
    writeFileSync(join(paths.screenshots, "shell-start.png"), await shell.screenshot());
  });

  test("a reload on a client route still shows the client", async () => {
    // The shell answers any unknown path with the single page; the client's router takes over.
    const served = await shell.executeAsync<{ type: string; same: boolean }>(`
      const done = arguments[arguments.length - 1];
      Promise.all([fetch('/planning'), fetch('/index.html')]).then(async ([route, page]) =>
        done({ type: route.headers.get('content-type'), same: (await route.text()) === (await page.text()) }));`);
    expect(served).toEqual({ type: "text/html", same: true });

    await shell.navigate(`${APP}/planning`);
    await shell.waitFor(
      `document.title === 'Quorvel' && document.body.innerText.trim().length > 0`,
    );
    expect(await shell.execute<boolean>("return Boolean(window.__BASE_PATH__)")).toBe(true);
    writeFileSync(join(paths.screenshots, "shell-planning.png"), await shell.screenshot());
    await shell.navigate(`${APP}/`);
  });

  test("serves a catalogue as JSON with the exact bytes", async () => {
    const result = await shell.executeAsync<{ type: string; bytes: number[]; csp: string | null }>(`
      const done = arguments[arguments.length - 1];
      fetch('/locales/cs/common.json').then(async (r) => done({
        type: r.headers.get('content-type'),
        csp: r.headers.get('content-security-policy'),
        bytes: Array.from(new Uint8Array(await r.arrayBuffer())),
      }), (e) => done({ type: 'error: ' + e, bytes: [], csp: null }));`);
    expect(result.type).toBe("application/json");
    expect(result.csp).toBeNull();
    const onDisk = readFileSync(join(paths.desktopDist, "locales", "cs", "common.json"));
    expect(Buffer.from(result.bytes).equals(onDisk)).toBe(true);
  });

  test("the policy comes with the page and not with its scripts", async () => {
    const script = readdirSync(join(paths.desktopDist, "assets")).find((f) => f.endsWith(".js"));
    expect(script).toBeDefined();
    const result = await shell.executeAsync<{
      page: string | null;
      script: string | null;
      scriptType: string;
    }>(
      `const done = arguments[arguments.length - 1];
      Promise.all([fetch('/'), fetch('/assets/' + arguments[0])]).then(([page, js]) => done({
        page: page.headers.get('content-security-policy'),
        script: js.headers.get('content-security-policy'),
        scriptType: js.headers.get('content-type'),
      }));`,
      script,
    );
    expect(result.script).toBeNull();
    expect(result.scriptType).toBe("text/javascript");
    expect(result.page).toMatch(
      /^default-src 'self'; script-src 'self' 'unsafe-inline'( 'sha256-[A-Za-z0-9+/]+=*')+;/,
    );
    expect(result.page).toContain("object-src 'none'");
  });

  test("the page reads the desktop appearance through the shell's command", async () => {
    const text = await shell.executeAsync<string>(`
      const done = arguments[arguments.length - 1];
      window.__VELVANE_INTERNALS__.invoke("get_desktop_appearance", {})
        .then((v) => done(JSON.stringify(v)), (e) => done("error:" + String(e)));`);
    const appearance = JSON.parse(text) as Record<string, unknown>;
    expect(Object.keys(appearance)).toEqual([
      "accentColor",
      "accentTextColor",
      "highlightColor",
      "highlightTextColor",
      "useMicaSidebar",
    ]);
    // On Linux the accent is the GTK theme's selection colour and there is no translucent sidebar.
    expect(appearance.accentColor).toMatch(/^#[0-9a-f]{6}$/);
    expect(appearance.highlightColor).toBe(appearance.accentColor);
    expect(["#000000", "#ffffff"]).toContain(appearance.accentTextColor);
    expect(appearance.highlightTextColor).toBe(appearance.accentTextColor);
    expect(appearance.useMicaSidebar).toBe(false);
  });

  test("an unknown command fails with the framework error and the shell keeps running", async () => {
    const shellPid = shellPidUnder(shell.driverPid);
    const outcome = await shell.executeAsync<string[]>(`
      const done = arguments[arguments.length - 1];
      const invoke = window.__VELVANE_INTERNALS__.invoke;
      const settle = (p) => p.then((v) => 'ok:' + JSON.stringify(v), (e) => 'error:' + String(e));
      Promise.all([
        settle(invoke('no_such_command', {})),
        settle(invoke('GET_DESKTOP_APPEARANCE', {})),
        settle(invoke('x");document.title="pwned";("', {})),
        settle(invoke('plugin:http|fetch_everything', {})),
      ]).then(done);`);
    expect(outcome).toEqual([
      "error:command no_such_command not found",
      "error:command GET_DESKTOP_APPEARANCE not found",
      'error:command x");document.title="pwned";(" not found',
      "error:command plugin:http|fetch_everything not found",
    ]);
    expect(await shell.execute<string>("return document.title")).toBe("Quorvel");
    expect(processAlive(shellPid)).toBe(true);
    expect(probeWindow().width).toBe(1180);
  });
});

test("a pre-paint script changed after hashing does not run", async () => {
  requireBuilt(paths.tamperedShellBinary);
  const shell = await ShellSession.start(paths.tamperedShellBinary);
  try {
    await shell.waitFor(
      `document.readyState === 'complete' && document.body.innerText.includes('Quorvel')`,
    );
    // The page still loads (its module scripts are hashed), but the inline script was refused.
    expect(
      await shell.execute<boolean>(
        `return document.getElementById('app-theme-stylesheet') === null`,
      ),
    ).toBe(true);
    expect(await shell.execute<string>("return window.__BASE_PATH__")).toBe("/");
  } finally {
    await shell.quit();
  }
});

test("closing the window ends the process", async () => {
  requireBuilt(paths.shellBinary, paths.x11Probe);
  const home = mkdtempSync(join(tmpdir(), "quorvel-close-"));
  const child = spawn(paths.shellBinary, [], {
    stdio: "ignore",
    env: { ...process.env, XDG_DATA_HOME: join(home, "data"), XDG_CACHE_HOME: join(home, "cache") },
  });
  const exited = new Promise<number | null>((resolve) => child.on("exit", (code) => resolve(code)));
  try {
    probeWindow(); // waits until the window is mapped
    execFileSync(paths.x11Probe, ["close", "Quorvel"]);
    const code = await Promise.race([
      exited,
      new Promise<"timeout">((r) => setTimeout(() => r("timeout"), 10_000)),
    ]);
    expect(code).toBe(0);
  } finally {
    child.kill("SIGKILL");
  }
});
