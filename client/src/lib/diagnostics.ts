// A short description of where the client runs, appended to transport failures and not-found
// errors so that a report from a user says which build talked to which service.

import { API_BASE_URL } from "./origins";
import {
  hasBridgeMarkers,
  isDesktopShell,
  isPlatformValueSet,
  isShellLocation,
  RUNTIME_ENVIRONMENT,
  type RuntimeEnvironment,
} from "./runtime";

export function runtimeDiagnostic(env: RuntimeEnvironment, apiBaseUrl: string): string {
  const location = env.location;
  const where = location
    ? `origin=${location.origin};host=${location.host ?? location.hostname};protocol=${location.protocol}`
    : "origin=server";
  const signs = [
    ...(isPlatformValueSet(env.platformValue) ? [`env=${env.platformValue.trim()}`] : []),
    ...(hasBridgeMarkers(env.globals) ? ["global"] : []),
    ...(location && isShellLocation(location) ? ["location"] : []),
  ];
  return [
    `api=${apiBaseUrl}`,
    `desktop=${isDesktopShell(env) ? "yes" : "no"}`,
    where,
    `velvane=${signs.length > 0 ? signs.join(",") : "none"}`,
  ].join(";");
}

/** The diagnostic of this page; read when an error is built, as the page may have changed. */
export function currentDiagnostic(): string {
  return runtimeDiagnostic(RUNTIME_ENVIRONMENT, API_BASE_URL);
}
