// The web client under /app carries the same protections as the desktop build: a content
// security policy that lets only the page's own inline scripts run, no framing by other sites,
// and no type sniffing of anything the service sends.

import { createHash } from "node:crypto";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { API, serverFixture } from "./helpers.js";

const BASE_SCRIPT = '\n      window.__BASE_PATH__ = "/app/";\n    ';
const THEME_SCRIPT = "document.documentElement.classList.add('dark');";
const PAGE = `<!doctype html><html><head><script>${BASE_SCRIPT}</script>
<script type="text/javascript">${THEME_SCRIPT}</script>
<script type="module" crossorigin src="/app/assets/index-abc123.js"></script></head>
<body><div id="root"></div></body></html>`;

const hashOf = (text: string) =>
  `'sha256-${createHash("sha256").update(text, "utf8").digest("base64")}'`;

const server = serverFixture({ publicOrigin: "https://quorvel.example.test" });
writeFileSync(join(server.workspace.webDist, "index.html"), PAGE);

function directives(policy: string | undefined): Map<string, string[]> {
  const map = new Map<string, string[]>();
  for (const part of (policy ?? "").split(";")) {
    const [name, ...sources] = part.trim().split(/\s+/);
    if (name) map.set(name, sources);
  }
  return map;
}

describe("the web client's pages", () => {
  it.each(["/app/", "/app/index.html", "/app/settings/profile", "/app/u/42"])(
    "%s comes with a policy that runs only the page's own scripts and forbids framing",
    async (url) => {
      const response = await server.app.inject({ method: "GET", url });
      expect(response.statusCode).toBe(200);
      expect(response.body).toBe(PAGE);
      const policy = directives(response.headers["content-security-policy"] as string);
      expect(policy.get("default-src")).toEqual(["'self'"]);
      expect(policy.get("script-src")).toEqual([
        "'self'",
        hashOf(BASE_SCRIPT),
        hashOf(THEME_SCRIPT),
      ]);
      expect(policy.get("object-src")).toEqual(["'none'"]);
      expect(policy.get("base-uri")).toEqual(["'self'"]);
      expect(policy.get("frame-ancestors")).toEqual(["'none'"]);
      expect(policy.get("connect-src")).toEqual(["'self'", "wss://quorvel.example.test"]);
      expect(response.headers["x-frame-options"]).toBe("DENY");
      expect(response.headers["x-content-type-options"]).toBe("nosniff");
    },
  );

  it.each([
    ["/app/r/abc123?embed=true", "*"],
    ["/app/reports/view/abc123?embed=true", "*"],
    ["/app/r/abc123", "'none'"],
    ["/app/r/abc123?embed=1", "'none'"],
    ["/app/settings?embed=true", "'none'"],
    ["/app/r/abc123/more?embed=true", "'none'"],
  ])("%s may be framed by %s", async (url, ancestors) => {
    const response = await server.app.inject({ method: "GET", url });
    const policy = directives(response.headers["content-security-policy"] as string);
    expect(policy.get("frame-ancestors")).toEqual([ancestors]);
    expect(policy.get("script-src")).toContain(hashOf(THEME_SCRIPT));
    expect(response.headers["x-frame-options"]).toBe(ancestors === "*" ? undefined : "DENY");
  });

  it("follows a rebuilt page: the policy names the scripts the page holds now", async () => {
    const changed = PAGE.replace(THEME_SCRIPT, "console.log('rebuilt');");
    writeFileSync(join(server.workspace.webDist, "index.html"), changed);
    try {
      const response = await server.app.inject({ method: "GET", url: "/app/planning" });
      const scripts = directives(response.headers["content-security-policy"] as string).get(
        "script-src",
      );
      expect(scripts).toContain(hashOf("console.log('rebuilt');"));
      expect(scripts).not.toContain(hashOf(THEME_SCRIPT));
    } finally {
      writeFileSync(join(server.workspace.webDist, "index.html"), PAGE);
    }
  });

  it.each([
    ["a script", "/app/assets/index-abc123.js"],
    ["a catalogue", "/app/locales/cs/common.json"],
    ["an API answer", `${API}/health`],
    ["an error", `${API}/nothing-here`],
  ])("%s is never type-sniffed", async (_name, url) => {
    const response = await server.app.inject({ method: "GET", url });
    expect(response.headers["x-content-type-options"]).toBe("nosniff");
  });
});
