// The content security policy of the web client's pages, matching the desktop build's: scripts
// only from this origin plus the page's own inline scripts (by the SHA-256 of their exact text),
// no plugins, no foreign base URL, and no framing by any other page.

import { createHash } from "node:crypto";
import { readFileSync, statSync } from "node:fs";

// An inline script's text runs to the first "</script"; a script with a src has no inline text
// that runs.
const SCRIPT_ELEMENT = /<script\b([^>]*)>([\s\S]*?)<\/script\s*>/gi;
const SRC_ATTRIBUTE = /(?:^|\s)src\s*=/i;

export function inlineScriptHashes(html: string): string[] {
  const hashes: string[] = [];
  for (const [, attributes = "", text = ""] of html.matchAll(SCRIPT_ELEMENT)) {
    if (SRC_ATTRIBUTE.test(attributes)) continue;
    hashes.push(`'sha256-${createHash("sha256").update(text, "utf8").digest("base64")}'`);
  }
  return hashes;
}

// Public report pages asked for with "embed=true" are made to be framed by any site (their embed
// code is handed out for that); every other page may be framed by none.
const EMBEDDABLE_PAGE = /^\/app\/(?:r|reports\/view)\/[^/]+$/;

export function isEmbeddablePage(url: string): boolean {
  const parsed = new URL(url, "http://service.invalid");
  return EMBEDDABLE_PAGE.test(parsed.pathname) && parsed.searchParams.get("embed") === "true";
}

export function pagePolicy(html: string, publicOrigin: string, embeddable = false): string {
  const socketOrigin = publicOrigin.replace(/^http/, "ws");
  return [
    "default-src 'self'",
    ["script-src 'self'", ...inlineScriptHashes(html)].join(" "),
    "style-src 'self' 'unsafe-inline'",
    "font-src 'self' data:",
    "img-src 'self' data: blob:",
    `connect-src 'self' ${socketOrigin}`,
    "frame-src 'self' http: https:",
    "object-src 'none'",
    "base-uri 'self'",
    "form-action 'self'",
    `frame-ancestors ${embeddable ? "*" : "'none'"}`,
  ].join("; ");
}

const cache = new Map<string, { stamp: string; html: string }>();

/** An HTML file as it is on disk now (re-read only when the file changed). */
function readPage(filePath: string): string {
  const stats = statSync(filePath);
  const stamp = `${stats.mtimeMs}:${stats.size}`;
  const known = cache.get(filePath);
  if (known?.stamp === stamp) return known.html;
  const html = readFileSync(filePath, "utf8");
  cache.set(filePath, { stamp, html });
  return html;
}

export function pagePolicyOfFile(filePath: string, publicOrigin: string, embeddable: boolean) {
  return pagePolicy(readPage(filePath), publicOrigin, embeddable);
}
