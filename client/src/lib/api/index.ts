// The API client of this page, wired to its platform (the shell's bridge or the web's fetch,
// local storage for the desktop token) and the current language.

import { platform } from "@platform";
import { currentDiagnostic } from "../diagnostics";
import { currentLanguage } from "../i18n";
import { API_BASE_URL } from "../origins";
import { createApiRequest } from "./api-request";
import { createDesktopTokenStore } from "./desktop-token";

export { ApiError, isApiError } from "./api-error";
export { DESKTOP_SESSION_KEY } from "./desktop-token";
export { isServiceUrl } from "./service-url";
export type { ApiRequest } from "./api-request";

const hasWindow = typeof window !== "undefined";

const desktopToken = createDesktopTokenStore(platform.desktop, platform.storage.keyValue);

export const storeDesktopToken = (token: unknown): void => desktopToken.store(token);
export const readDesktopToken = (): string | null => desktopToken.read();
export const clearDesktopToken = (): void => desktopToken.clear();

const transport = platform.transport(currentDiagnostic);

export const apiRequest = createApiRequest({
  apiBaseUrl: API_BASE_URL,
  desktop: platform.desktop,
  pageOrigin: hasWindow ? window.location.origin : undefined,
  transport,
  token: desktopToken,
  language: currentLanguage,
  diagnostic: currentDiagnostic,
});
