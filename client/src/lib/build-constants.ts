// Values fixed when the client is built (see build-targets.ts); changing them needs a rebuild.

/** The path the client is served under, always ending in "/". */
export const BASE_PATH: string = import.meta.env.BASE_URL;

/** The desktop platform of the build, or "" (the web build has none). */
export const PLATFORM_VALUE: string = import.meta.env.QUORVEL_PLATFORM;

/** The service's API URL as configured for the build, before it is resolved against the page. */
export const CONFIGURED_API_URL: string = import.meta.env.QUORVEL_API_URL;

/** The public web client's URL, used for links that people open outside the shell. */
export const PUBLIC_URL: string = import.meta.env.QUORVEL_PUBLIC_URL;

/** Where public links point when the build's public URL is unusable inside the shell. */
export const BUILT_IN_PUBLIC_URL = "https://quorvel.app/app";

export const APP_NAME = "Quorvel";

/** Prefixes a root-relative path ("/themes/x.css") with the base path. */
export function withBasePath(path: string, basePath: string = BASE_PATH): string {
  const base = basePath.replace(/\/+$/, "");
  return `${base}${path.startsWith("/") ? path : `/${path}`}`;
}
