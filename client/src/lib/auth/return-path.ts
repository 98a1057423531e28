// Where sign-in returns to: a path of this client only, never a protocol-relative "//host".
// Browsers read a backslash as a slash and drop tabs and line breaks from URLs, so "/\host" or
// "/<tab>/host" would leave the site too: no backslash or control character is accepted.

const SAFE_PATH = /^\/(?:[^/].*)?$/s;
// eslint-disable-next-line no-control-regex -- control characters are exactly what is refused
const UNSAFE_CHARACTER = /[\\\u0000-\u001f\u007f-\u009f]/;

export function returnPath(from: unknown): string {
  return typeof from === "string" && SAFE_PATH.test(from) && !UNSAFE_CHARACTER.test(from)
    ? from
    : "/";
}

/** The `from` of a router location state, as the sign-in guard hands it over. */
export function fromOfState(state: unknown): unknown {
  if (state === null || typeof state !== "object") return undefined;
  const from = (state as { from?: unknown }).from;
  if (typeof from === "string") return from;
  if (from !== null && typeof from === "object") {
    const { pathname, search = "", hash = "" } = from as Record<string, unknown>;
    if (typeof pathname === "string") return `${pathname}${String(search)}${String(hash)}`;
  }
  return undefined;
}
