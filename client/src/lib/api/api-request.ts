// The one request operation to the service: URL, headers, the desktop session token, the
// transport and the translation of failures into ApiError.

import { ApiError } from "./api-error";
import type { FetchFunction } from "@platform";
import type { DesktopTokenStore } from "./desktop-token";
import { isServiceUrl } from "./service-url";
import { DEFAULT_REQUEST_TIMEOUT_MS, RequestTimeoutError, startTimeLimit } from "./time-limit";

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
  /** The time limit of a request that names none. */
  timeoutMs?: number;
}

/** The options of a fetch request, plus the request's time limit in milliseconds. */
export interface ApiRequestInit extends RequestInit {
  timeoutMs?: number;
}

export type ApiRequest = <T = unknown>(path: string, init?: ApiRequestInit) => Promise<T>;

/** The body as JSON; null when it is empty or not JSON. A body that cannot be read (the
 * connection dropped, the time ran out) is a failure, never an empty answer. */
async function readJson(response: Response): Promise<unknown> {
  const text = await response.text();
  try {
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
  return async <T>(path: string, requestInit: ApiRequestInit = {}): Promise<T> => {
    const { timeoutMs = options.timeoutMs ?? DEFAULT_REQUEST_TIMEOUT_MS, ...init } = requestInit;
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

    // The limit covers the answer's body too: a service may stall after its headers.
    const limit = startTimeLimit(init.signal, timeoutMs);
    try {
      return await send<T>(url, path, {
        credentials: "include",
        ...init,
        headers,
        signal: limit.signal,
      });
    } catch (error) {
      if (limit.expired) throw new RequestTimeoutError(url, timeoutMs, { cause: error });
      throw error;
    } finally {
      limit.clear();
    }
  };

  async function send<T>(url: string, path: string, init: RequestInit): Promise<T> {
    const response = await options.transport(url, init);

    if (!response.ok) {
      if (response.status === 401) options.token.clear();
      const { message, code } = describeFailure(
        response,
        await readJson(response).catch(() => null),
      );
      throw new ApiError(
        response.status,
        response.status === 404 ? `${message} for ${url} (${options.diagnostic()})` : message,
        code,
      );
    }

    const value = await readJson(response);
    if (path === LOGOUT_PATH) options.token.clear();
    return value as T;
  }
}
