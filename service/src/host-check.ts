// The service answers only under its own names: the loopback names it listens on and the host
// of its public origin. A page on a foreign domain that rebinds its name to 127.0.0.1 still sends
// its own name as Host, and is refused before any route (or the web client) sees the request.

import type { FastifyInstance, FastifyRequest } from "fastify";
import { ApiFailure } from "./errors.js";

const LOOPBACK_NAMES = ["127.0.0.1", "localhost", "[::1]"];
// A name or bracketed IPv6 address and an optional port; nothing else (no user part, no path).
const HOST_PATTERN = /^(\[[0-9a-f:.]+\]|[a-z0-9.-]+)(?::\d{1,5})?$/;

/** The host name of a Host header, lower-cased; null when it is not a plain host[:port]. */
export function hostName(header: string | undefined): string | null {
  const host = header?.trim().toLowerCase() ?? "";
  return HOST_PATTERN.exec(host)?.[1] ?? null;
}

export function installHostCheck(app: FastifyInstance, publicOrigin: string): void {
  const own = new Set([...LOOPBACK_NAMES, new URL(publicOrigin).hostname.toLowerCase()]);
  app.addHook("onRequest", async (request: FastifyRequest) => {
    const name = hostName(request.headers.host);
    if (name === null || !own.has(name)) {
      throw new ApiFailure(421, "misdirectedRequest", "request.error.misdirected");
    }
  });
}
