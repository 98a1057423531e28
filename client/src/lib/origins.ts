// The two origins the client needs: the service's API base URL (every request) and the public
// origin of links that people open outside the shell (profile and report links).

import { BASE_PATH, BUILT_IN_PUBLIC_URL, CONFIGURED_API_URL, PUBLIC_URL } from "./build-constants";
import { isLoopbackHost, isShellLocation, RUNTIME_ENVIRONMENT, type PageLocation } from "./runtime";

const SCHEME = /^[a-z][a-z0-9+.-]*:/i;

function withoutTrailingSlash(url: string): string {
  return url.replace(/\/+$/, "");
}

function parse(url: string, base?: string): URL | undefined {
  try {
    return new URL(url, base);
  } catch {
    return undefined;
  }
}

/** "/" → "/api"; "/app/" → "/app/api". */
function sameOriginApi(basePath: string): string {
  return `${withoutTrailingSlash(basePath)}/api`;
}

export function resolveApiBaseUrl(
  configuredUrl: string,
  location: PageLocation | undefined,
  basePath: string,
  publicUrl: string,
): string {
  const configured = configuredUrl.trim();
  if (configured === "") return sameOriginApi(basePath);
  if (!location) return withoutTrailingSlash(configured);

  // The shell's own origin serves no API: a relative URL means "on the public service".
  const relative = configured.startsWith("/") || !SCHEME.test(configured);
  if (isShellLocation(location) && relative) {
    const resolved = parse(configured, publicUrl.trim());
    if (resolved) return withoutTrailingSlash(resolved.href);
  }

  const resolved = parse(configured, location.origin);
  if (!resolved) return withoutTrailingSlash(configured);
  // A build pointing at a local service but served from a real host talks to its own origin.
  if (isLoopbackHost(resolved.hostname) && !isLoopbackHost(location.hostname)) {
    return sameOriginApi(basePath);
  }
  return withoutTrailingSlash(resolved.href);
}

export function resolvePublicOrigin(
  location: PageLocation | undefined,
  basePath: string,
  publicUrl: string,
  builtInPublicUrl: string = BUILT_IN_PUBLIC_URL,
): string {
  const parsedPublic = parse(publicUrl.trim());
  if (location && isShellLocation(location)) {
    // Nobody outside this machine can open a link to the shell or to a local service.
    if (parsedPublic && !isLoopbackHost(parsedPublic.hostname)) {
      return withoutTrailingSlash(parsedPublic.href);
    }
    return withoutTrailingSlash(builtInPublicUrl);
  }
  if (location) {
    const base = basePath.replace(/^\/+|\/+$/g, "");
    return `${withoutTrailingSlash(location.origin)}${base ? `/${base}` : ""}`;
  }
  return parsedPublic ? withoutTrailingSlash(parsedPublic.href) : "";
}

export const API_BASE_URL: string = resolveApiBaseUrl(
  CONFIGURED_API_URL,
  RUNTIME_ENVIRONMENT.location,
  BASE_PATH,
  PUBLIC_URL,
);

export const PUBLIC_ORIGIN: string = resolvePublicOrigin(
  RUNTIME_ENVIRONMENT.location,
  BASE_PATH,
  PUBLIC_URL,
);

/** A link for people outside the shell: "/u/abc" → "https://…/app/u/abc". */
export function buildPublicUrl(path: string, publicOrigin: string = PUBLIC_ORIGIN): string {
  return `${publicOrigin}${path.startsWith("/") ? path : `/${path}`}`;
}
