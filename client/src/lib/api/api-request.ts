// The one request operation to the service: URL, headers, the desktop session token, the
// transport and the translation of failures into ApiError.

import { ApiError } from "./api-error";
import type { FetchFunction } from "./desktop-fetch";
import type { DesktopTokenStore } from "./desktop-token";
import { isServiceUrl } from "./service-url";

export const DESKTOP_HEADER = "X-Quorvel-Desktop";
export const DESKTOP_MARKER = "velvane";
const LOGOUT_PATH = "/auth/logout";

export interface ApiClientOptions {
  apiBaseUrl: string;
  desktop: boolean;
  /** The page's origin, for URLs given relative to it; undefined without a window. */
  pageOrigin: string | undefined;
  transport: FetchFunction;
  token: DesktopTokenStore;
  language: () => string;
  diagnostic: () => string;
}

export type ApiRequest = <T = unknown>(path: string, init?: RequestInit) => Promise<T>;

/** The body as JSON; null when it is empty or not JSON. */
async function readJson(response: Response): Promise<unknown> {
  try {
    const text = await response.text();
    return text.trim() === "" ? null : (JSON.parse(text) as unknown);
  } catch {
    return null;
  }
}

/** The message and code of an error answer: `detail` as text, or an object with `message`
 * (or a nested `detail`) and `code`; the status text when the body says nothing usable. */
function describeFailure(
  response: Response,
  body: unknown,
): { message: string; code: string | undefined } {
  const fallback = response.statusText || `HTTP ${response.status}`;
  const detail = (body as { detail?: unknown } | null)?.detail;
  if (typeof detail === "string") return { message: detail, code: undefined };
  if (detail !== null && typeof detail === "object") {
    const { message, detail: nested, code } = detail as Record<string, unknown>;
    return {
      message:
        typeof message === "string" ? message : typeof nested === "string" ? nested : fallback,
      code: typeof code === "string" ? code : undefined,
    };
  }
  return { message: fallback, code: undefined };
}

export function createApiRequest(options: ApiClientOptions): ApiRequest {
  return async <T>(path: string, init: RequestInit = {}): Promise<T> => {
    const url = path.startsWith("http") ? path : `${options.apiBaseUrl}${path}`;

    const headers = new Headers(init.headers);
    const body = init.body;
    if (body != null && !(body instanceof FormData) && !headers.has("Content-Type")) {
      headers.set("Content-Type", "application/json");
    }
    const language = options.language();
    if (!headers.has("Accept-Language")) headers.set("Accept-Language", language);
    if (!headers.has("X-Locale")) headers.set("X-Locale", language);

    if (isServiceUrl(path, url, options.apiBaseUrl, options.pageOrigin)) {
      const token = options.token.read();
      if (token && !headers.has("Authorization")) headers.set("Authorization", `Bearer ${token}`);
      if (options.desktop && !headers.has(DESKTOP_HEADER)) {
        headers.set(DESKTOP_HEADER, DESKTOP_MARKER);
      }
    }

    const response = await options.transport(url, { credentials: "include", ...init, headers });

    if (!response.ok) {
      if (response.status === 401) options.token.clear();
      const { message, code } = describeFailure(response, await readJson(response));
      throw new ApiError(
        response.status,
        response.status === 404 ? `${message} for ${url} (${options.diagnostic()})` : message,
        code,
      );
    }

    const value = await readJson(response);
    if (path === LOGOUT_PATH) options.token.clear();
    return value as T;
  };
}
