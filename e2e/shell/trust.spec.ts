import { expect, test } from "@playwright/test";
import { createHash } from "node:crypto";
import {
  chmodSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  writeFileSync,
} from "node:fs";
import { createServer, type Server } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { paths, requireBuilt } from "./paths";
import { ShellSession } from "./webdriver";

// The shell's trust boundary: only the app's own documents reach native commands, a page
// that is being replaced reaches nothing, and the window never shows another origin.

test.describe.configure({ mode: "serial" });

const APP = "velvane://localhost";
const IMAGE_URL = "https://images.example.com/kittens.jpg";
const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));
const sha256 = (text: string) => createHash("sha256").update(text, "utf8").digest("hex");

/** Makes the system's URL opener, for http and https, a script that writes the URL to a file. */
function recordingOpener(home: string): { env: Record<string, string>; opened: () => string[] } {
  const log = join(home, "opened.txt");
  const applications = join(home, "data", "applications");
  const config = join(home, "config");
  mkdirSync(applications, { recursive: true });
  mkdirSync(config, { recursive: true });
  const script = join(home, "open-url.sh");
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`);
  chmodSync(script, 0o755);
  writeFileSync(
    join(applications, "quorvel-test-opener.desktop"),
    ["[Desktop Entry]", "Type=Application", "Name=Test opener", `Exec=${script} %u`, ""].join("\n"),
  );
  writeFileSync(
    join(config, "mimeapps.list"),
    [
      "[Default Applications]",
      "x-scheme-handler/http=quorvel-test-opener.desktop",
      "x-scheme-handler/https=quorvel-test-opener.desktop",
      "",
    ].join("\n"),
  );
  return {
    env: { XDG_CONFIG_HOME: config },
    opened: () => (existsSync(log) ? readFileSync(log, "utf8").split("\n").filter(Boolean) : []),
  };
}

/** Tries, again and again, to reach a command that touches the image manifest: through the
 * bridge script when the document has it, and straight at the message handler without a key. */
const ATTACK = `
  const args = { request: { imageUrls: [${JSON.stringify(IMAGE_URL)}] } };
  const raw = JSON.stringify({ cmd: "get_cached_article_images", args });
  window.attempts = 0;
  window.attempt = () => {
    window.attempts++;
    const internals = window.__VELVANE_INTERNALS__;
    if (internals) internals.invoke("get_cached_article_images", args).then(() => window.through?.("key"), () => {});
    const handler = window.webkit?.messageHandlers?.velvaneInvoke;
    if (handler) handler.postMessage(raw).then(() => window.through?.("raw"), () => {});
  };
  addEventListener("pagehide", () => { for (let i = 0; i < 50; i++) window.attempt(); });
`;

/** A foreign site whose page runs the attack, tells its server what got through, then heads
 * back to the app while it keeps trying. */
function foreignSite(): Promise<{
  server: Server;
  url: (path: string) => string;
  hits: (path: string) => number;
}> {
  const hits = new Map<string, number>();
  const page = `<!doctype html><title>elsewhere</title><script>
    ${ATTACK}
    window.through = (how) => navigator.sendBeacon("/through", how);
    navigator.sendBeacon("/loaded", "1");
    let rounds = 0;
    (function spin() {
      for (let i = 0; i < 20; i++) window.attempt();
      if (++rounds === 20) location.href = "${APP}/";
      setTimeout(spin, 0);
    })();
  </script>`;
  const server = createServer((request, response) => {
    const path = (request.url ?? "").split("?")[0] ?? "";
    hits.set(path, (hits.get(path) ?? 0) + 1);
    response.setHeader("content-type", "text/html");
    response.end(path === "/evil" ? page : "");
  });
  return new Promise((resolve) =>
    server.listen(0, "127.0.0.1", () => {
      const port = (server.address() as { port: number }).port;
      resolve({
        server,
        url: (path) => `http://127.0.0.1:${port}${path}`,
        hits: (path) => hits.get(path) ?? 0,
      });
    }),
  );
}

test.describe("the shell's trust boundary", () => {
  let shell: ShellSession;
  let opener: ReturnType<typeof recordingOpener>;
  let manifestPath: string;

  const lastAccessed = () =>
    (
      JSON.parse(readFileSync(manifestPath, "utf8")) as {
        images: Record<string, { lastAccessedAt: number }>;
      }
    ).images[IMAGE_URL]?.lastAccessedAt;

  const waitForApp = () =>
    shell.waitFor(
      `location.href.startsWith("${APP}/") && document.readyState === "complete" && window.__VELVANE_INTERNALS__`,
    );

  test.beforeAll(async () => {
    requireBuilt(paths.shellBinary);
    const home = mkdtempSync(join(tmpdir(), "quorvel-trust-"));
    opener = recordingOpener(home);
    // An image the cache already holds: a lookup that gets through marks it as accessed.
    const folder = join(home, "cache", "app.quorvel.desktop", "article-images");
    mkdirSync(folder, { recursive: true });
    const fileName = `${sha256(IMAGE_URL)}.jpg`;
    writeFileSync(
      join(folder, fileName),
      readFileSync(join(paths.desktopDist, "default_kittens.jpg")),
    );
    manifestPath = join(folder, "manifest.json");
    const entry = { fileName, contentType: "image/jpeg", size: 1, createdAt: 1, lastAccessedAt: 1 };
    writeFileSync(manifestPath, JSON.stringify({ images: { [IMAGE_URL]: entry } }, null, 2));
    shell = await ShellSession.start(paths.shellBinary, home, opener.env);
    await waitForApp();
  });

  test.afterAll(async () => {
    await shell?.quit();
  });

  test("a page that goes to a foreign origin and back while invoking gets nothing through", async () => {
    const site = await foreignSite();
    try {
      await shell.execute(
        `setTimeout(() => { location.href = arguments[0]; }, 0); return true;`,
        site.url("/evil"),
      );
      await sleep(3000);
      await waitForApp();
      expect.soft(site.hits("/loaded"), "the foreign page ran in the window").toBe(0);
      expect.soft(site.hits("/through")).toBe(0);
      expect.soft(lastAccessed(), "a lookup got through").toBe(1);
      // The link went to the system browser instead.
      expect.soft(opener.opened()).toContain(site.url("/evil"));

      // The app's own page, while it is being replaced, reaches nothing either.
      await shell.execute(
        `${ATTACK}; setTimeout(() => { location.href = "${APP}/"; }, 0); return true;`,
      );
      await sleep(1000);
      await waitForApp();
      expect(lastAccessed(), "a lookup got through while the page was loading").toBe(1);
    } finally {
      await new Promise((resolve) => site.server.close(resolve));
    }
  });

  test("other schemes are refused and the window stays on the app", async () => {
    for (const target of ["about:blank", "data:text/html,<p>away</p>", "file:///etc/hostname"]) {
      await shell.execute(
        `setTimeout(() => { location.href = arguments[0]; }, 0); return true;`,
        target,
      );
      await sleep(700);
      expect(await shell.url(), target).toMatch(/^velvane:\/\/localhost\//);
    }
    expect(opener.opened().filter((url) => !url.startsWith("http"))).toEqual([]);
  });

  test("after reloads the app still reaches its commands; messages without its key do not", async () => {
    for (let i = 0; i < 2; i++) {
      await shell.execute(`setTimeout(() => location.reload(), 0); return true;`);
      await sleep(300);
      await waitForApp();
    }
    const outcome = await shell.executeAsync<string[]>(`
      const done = arguments[arguments.length - 1];
      const settle = (p) => p.then((v) => "ok:" + typeof v, (e) => "error:" + String(e && e.message || e));
      const handler = window.webkit.messageHandlers.velvaneInvoke;
      const deep = '{"cmd":"get_desktop_appearance","args":{"a":' + "[".repeat(100000) + "]".repeat(100000) + "}}";
      Promise.all([
        settle(window.__VELVANE_INTERNALS__.invoke("get_desktop_appearance", {})),
        settle(handler.postMessage(JSON.stringify({ cmd: "get_desktop_appearance", args: {} }))),
        settle(handler.postMessage(JSON.stringify({ cmd: "get_desktop_appearance", args: {}, key: "guess" }))),
        settle(handler.postMessage(deep)),
      ]).then(done);`);
    expect(outcome).toEqual([
      "ok:object",
      "error:invoke refused: unknown sender",
      "error:invoke refused: unknown sender",
      "error:invalid invoke message: nested too deeply",
    ]);
    expect(
      await shell.executeAsync<string>(`const done = arguments[arguments.length - 1];
        window.__VELVANE_INTERNALS__.invoke("get_desktop_appearance", {}).then(() => done("alive"), (e) => done(String(e)));`),
    ).toBe("alive");
    expect(lastAccessed()).toBe(1);
  });
});
