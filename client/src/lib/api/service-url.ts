const SCHEME = /^[a-z][a-z0-9+.-]*:/i;

/**
 * Whether a request goes to the service, and so may carry the session token and the desktop
 * marker: a path without a scheme always does; an absolute URL only when it has the API's
 * origin and lies under the API's path.
 */
export function isServiceUrl(
  path: string,
  fullUrl: string,
  apiBaseUrl: string,
  pageOrigin: string | undefined,
): boolean {
  if (!SCHEME.test(path)) return true;
  try {
    const base = pageOrigin ?? "http://localhost";
    const target = new URL(fullUrl, base);
    const api = new URL(apiBaseUrl, base);
    if (target.origin !== api.origin) return false;
    const apiPath = api.pathname.replace(/\/+$/, "");
    return (
      apiPath === "" || target.pathname === apiPath || target.pathname.startsWith(`${apiPath}/`)
    );
  } catch {
    return false;
  }
}
