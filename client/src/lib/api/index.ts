// The API client of this page, wired to its runtime: the shell's bridge or the web's fetch,
// local storage for the desktop token, the current language.

import { currentDiagnostic } from "../diagnostics";
import { currentLanguage } from "../i18n";
import { API_BASE_URL } from "../origins";
import { IS_DESKTOP_SHELL } from "../runtime";
import { createApiRequest } from "./api-request";
import { loadBridgeFetch } from "./bridge-fetch";
import { createDesktopFetchTransport } from "./desktop-fetch";
import { createDesktopTokenStore } from "./desktop-token";

export { ApiError, isApiError } from "./api-error";
export { DESKTOP_SESSION_KEY } from "./desktop-token";
export { isServiceUrl } from "./service-url";
export type { ApiRequest } from "./api-request";

const hasWindow = typeof window !== "undefined";

const desktopToken = createDesktopTokenStore(IS_DESKTOP_SHELL, () =>
  hasWindow ? window.localStorage : undefined,
);

export const storeDesktopToken = (token: unknown): void => desktopToken.store(token);
export const readDesktopToken = (): string | null => desktopToken.read();
export const clearDesktopToken = (): void => desktopToken.clear();

export const desktopFetch = createDesktopFetchTransport({
  desktop: IS_DESKTOP_SHELL,
  loadBridgeFetch,
  webFetch: (url, init) => window.fetch(url, init),
  diagnostic: currentDiagnostic,
});

export const apiRequest = createApiRequest({
  apiBaseUrl: API_BASE_URL,
  desktop: IS_DESKTOP_SHELL,
  pageOrigin: hasWindow ? window.location.origin : undefined,
  transport: desktopFetch,
  token: desktopToken,
  language: currentLanguage,
  diagnostic: currentDiagnostic,
});
