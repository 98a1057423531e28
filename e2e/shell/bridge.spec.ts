import { expect, test } from "@playwright/test";
import { readFileSync } from "node:fs";
import { createServer, type Server } from "node:net";
import { join } from "node:path";
import ts from "typescript";

import { paths, requireBuilt } from "./paths";
import { ShellSession } from "./webdriver";
import { SERVICE_ORIGIN, SERVICE_PORT } from "../support/service-origin";

// The native HTTP bridge driven from the shell's page through the client's own fetch wrapper,
// compiled from its source and run in the page next to the shell's invoke transport.

test.describe.configure({ mode: "serial" });

const REFUSED_PORT = 19011;

interface PageAnswer {
  ok: boolean;
  status?: number;
  url?: string;
  contentType?: string | null;
  body?: unknown;
  error?: string;
  isError?: boolean;
}

function wrapperModule(): string {
  const source = readFileSync(
    join(paths.root, "client", "src", "platform", "bridge", "bridge-fetch.ts"),
    "utf8",
  );
  return ts.transpileModule(source, {
    compilerOptions: { module: ts.ModuleKind.CommonJS, target: ts.ScriptTarget.ES2022 },
  }).outputText;
}

/** Runs the wrapper's fetch on `url` in the page and reports the answer or the failure. */
function fetchInPage(shell: ShellSession, url: string): Promise<PageAnswer> {
  return shell.executeAsync<PageAnswer>(
    `const done = arguments[arguments.length - 1];
     const exports = {};
     (function (exports) { ${wrapperModule()} })(exports);
     const bridgeFetch = exports.createBridgeFetch(window.__VELVANE_INTERNALS__.invoke);
     bridgeFetch(arguments[0]).then(
       async (response) => done({
         ok: true,
         status: response.status,
         url: response.url,
         contentType: response.headers.get("content-type"),
         body: await response.json(),
       }),
       (error) => done({ ok: false, error: String(error && error.message), isError: error instanceof Error }),
     );`,
    url,
  );
}

/** Counts connections to a loopback port that the bridge must never reach. */
async function countingListener(port: number): Promise<{ server: Server; accepted: () => number }> {
  let accepted = 0;
  const server = createServer((socket) => {
    accepted++;
    socket.destroy();
  });
  await new Promise<void>((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => resolve());
  });
  return { server, accepted: () => accepted };
}

test.describe("the native HTTP bridge", () => {
  let shell: ShellSession;

  test.beforeAll(async () => {
    requireBuilt(paths.shellBinary);
    shell = await ShellSession.start(paths.shellBinary);
    await shell.waitFor(`document.readyState === 'complete' && document.querySelector('#root *')`);
  });

  test.afterAll(async () => {
    await shell?.quit();
  });

  test("reaches the loopback service and returns its JSON", async () => {
    const answer = await fetchInPage(shell, `${SERVICE_ORIGIN}/app/api/health`);
    expect(answer).toMatchObject({
      ok: true,
      status: 200,
      url: `${SERVICE_ORIGIN}/app/api/health`,
      body: { status: "ok" },
    });
    expect(answer.contentType).toContain("application/json");
  });

  test("refuses 127.0.0.1:19011 without any traffic", async () => {
    const listener = await countingListener(REFUSED_PORT);
    try {
      const answer = await fetchInPage(shell, `http://127.0.0.1:${REFUSED_PORT}/app/api/health`);
      expect(answer.ok).toBe(false);
      expect(answer.isError).toBe(true);
      expect(answer.error).toContain("outside the HTTP bridge's allowed URLs");
      // The allowed origin as user information in front of the refused one, straight to the
      // bridge (a page's Request would not even accept credentials in a URL).
      const tricked = await shell.executeAsync<string>(
        `const done = arguments[arguments.length - 1];
         window.__VELVANE_INTERNALS__
           .invoke("plugin:http|fetch", { clientConfig: { method: "GET", url: arguments[0], headers: [], data: null } })
           .then((rid) => done("accepted as " + rid), (error) => done(String(error)));`,
        `http://127.0.0.1:${SERVICE_PORT}@127.0.0.1:${REFUSED_PORT}/`,
      );
      expect(tricked).toContain("outside the HTTP bridge's allowed URLs");
      expect(listener.accepted()).toBe(0);
    } finally {
      await new Promise((resolve) => listener.server.close(resolve));
    }
  });
});
