// Where sign-in returns to: a path of this client only, never a protocol-relative "//host".

const SAFE_PATH = /^\/(?:[^/].*)?$/s;

export function returnPath(from: unknown): string {
  return typeof from === "string" && SAFE_PATH.test(from) ? from : "/";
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
