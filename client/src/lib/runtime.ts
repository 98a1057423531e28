// Where the client runs: the plain web or the desktop shell. The pre-paint script in index.html
// repeats these rules (it cannot import), and a test runs both against the same cases.

import { PLATFORM_VALUE } from "./build-constants";

export type RuntimeKind = "web" | "velvane";

export interface PageLocation {
  hostname: string;
  /** Host with port, as shown in diagnostics; the host name when absent. */
  host?: string;
  protocol: string;
  origin: string;
}

/** What the detection looks at; `currentRuntimeEnvironment` reads it from the page. */
export interface RuntimeEnvironment {
  platformValue: string;
  /** The global object, checked for the shell's bridge markers. */
  globals: Record<string, unknown> | undefined;
  location: PageLocation | undefined;
  userAgent: string;
}

const BRIDGE_MARKERS = ["isVelvane", "__VELVANE__", "__VELVANE_INTERNALS__"] as const;
const SHELL_HOST = "velvane.localhost";

/** An empty value or an unfilled "%…%" placeholder means the build has no platform. */
export function isPlatformValueSet(value: string): boolean {
  const trimmed = value.trim();
  if (trimmed === "") return false;
  return !(trimmed.startsWith("%") && trimmed.endsWith("%"));
}

/** Hosts that name this machine: a service there is only reachable from this machine. */
export function isLoopbackHost(host: string): boolean {
  const name = host.toLowerCase();
  return (
    name === "localhost" ||
    name === "127.0.0.1" ||
    name === "::1" ||
    name === "[::1]" ||
    name === SHELL_HOST ||
    name.endsWith(".localhost")
  );
}

export function isShellLocation(location: PageLocation): boolean {
  const host = location.hostname.toLowerCase();
  return (
    host === SHELL_HOST ||
    host.endsWith(`.${SHELL_HOST}`) ||
    location.protocol === "asset:" ||
    location.origin.startsWith("velvane://")
  );
}

export function hasBridgeMarkers(globals: Record<string, unknown> | undefined): boolean {
  return globals !== undefined && BRIDGE_MARKERS.some((marker) => Boolean(globals[marker]));
}

export function isDesktopShell(env: RuntimeEnvironment): boolean {
  return (
    isPlatformValueSet(env.platformValue) ||
    hasBridgeMarkers(env.globals) ||
    (env.location !== undefined && isShellLocation(env.location))
  );
}

export function runtimeKind(env: RuntimeEnvironment): RuntimeKind {
  return isDesktopShell(env) ? "velvane" : "web";
}

/** The build's platform in lower case; without one, "android" for the shell on Android. */
export function desktopPlatform(env: RuntimeEnvironment): string | undefined {
  if (isPlatformValueSet(env.platformValue)) return env.platformValue.trim().toLowerCase();
  if (isDesktopShell(env) && /\bandroid\b/i.test(env.userAgent)) return "android";
  return undefined;
}

export function currentRuntimeEnvironment(): RuntimeEnvironment {
  if (typeof window === "undefined") {
    return {
      platformValue: PLATFORM_VALUE,
      globals: undefined,
      location: undefined,
      userAgent: "",
    };
  }
  return {
    platformValue: PLATFORM_VALUE,
    globals: window as unknown as Record<string, unknown>,
    location: window.location,
    userAgent: window.navigator.userAgent,
  };
}

/** Computed once when the client loads. */
export const RUNTIME_ENVIRONMENT: RuntimeEnvironment = currentRuntimeEnvironment();
export const RUNTIME_KIND: RuntimeKind = runtimeKind(RUNTIME_ENVIRONMENT);
export const DESKTOP_PLATFORM: string | undefined = desktopPlatform(RUNTIME_ENVIRONMENT);
