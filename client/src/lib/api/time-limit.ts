// Every request to the service has a time limit: a service that accepts the connection and never
// answers must not hold a screen, a sync run or a sign-out forever.

/** Used when the caller names no limit. */
export const DEFAULT_REQUEST_TIMEOUT_MS = 20_000;

/** Raised when a request's time limit ran out; it means the service could not be reached. */
export class RequestTimeoutError extends Error {
  override readonly name = "TimeoutError";

  constructor(url: string, timeoutMs: number, options?: { cause?: unknown }) {
    super(`Request timed out after ${timeoutMs / 1000} s for ${url}`, options);
  }
}

export interface TimeLimit {
  /** Aborted when the caller's signal aborts or the time runs out. */
  signal: AbortSignal;
  /** True once the time ran out (not when the caller aborted). */
  readonly expired: boolean;
  clear(): void;
}

/** A signal that follows `parent` and also aborts after `timeoutMs` (none when not finite or
 * not positive). */
export function startTimeLimit(
  parent: AbortSignal | null | undefined,
  timeoutMs: number,
): TimeLimit {
  const controller = new AbortController();
  let expired = false;
  const follow = () => controller.abort(parent?.reason);
  if (parent?.aborted) follow();
  else parent?.addEventListener("abort", follow, { once: true });
  const timer =
    Number.isFinite(timeoutMs) && timeoutMs > 0
      ? setTimeout(() => {
          expired = true;
          controller.abort(new DOMException("The request timed out", "TimeoutError"));
        }, timeoutMs)
      : undefined;
  return {
    signal: controller.signal,
    get expired() {
      return expired;
    },
    clear() {
      clearTimeout(timer);
      parent?.removeEventListener("abort", follow);
    },
  };
}
