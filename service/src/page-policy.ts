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

export function pagePolicy(html: string, publicOrigin: string): string {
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
    "frame-ancestors 'none'",
  ].join("; ");
}

const cache = new Map<string, { stamp: string; policy: string }>();

/** The policy of an HTML file as it is on disk now (re-read only when the file changed). */
export function pagePolicyOfFile(filePath: string, publicOrigin: string): string {
  const stats = statSync(filePath);
  const stamp = `${stats.mtimeMs}:${stats.size}:${publicOrigin}`;
  const known = cache.get(filePath);
  if (known?.stamp === stamp) return known.policy;
  const policy = pagePolicy(readFileSync(filePath, "utf8"), publicOrigin);
  cache.set(filePath, { stamp, policy });
  return policy;
}
