// The current-user query ["me"]: GET "/auth/me"; a 401 means signed out (null), not an error.
// Each answer is kept in the local store, and without a network the last kept user stands in, so
// a signed-in user keeps working offline. The twin ["me","cached"] reads that kept user.

import { platform } from "@platform";
import { queryOptions, useQuery } from "@tanstack/react-query";
import { ApiError, apiRequest, readDesktopToken, type ApiRequest } from "../api";
import { isOfflineError } from "../api/network-failure";
import { mergeOnlineAndCached, type MergedQueryState } from "../merge-queries";
import type { User } from "./user";
import { userStore, type CurrentUserStore } from "./user-store";

export type { CurrentUserStore } from "./user-store";

export const CURRENT_USER_KEY = ["me"] as const;
export const CACHED_CURRENT_USER_KEY = ["me", "cached"] as const;
const FIVE_MINUTES = 5 * 60 * 1000;
/** The start of the app waits for nobody: the current user is asked with a short limit. */
export const CURRENT_USER_TIMEOUT_MS = 8_000;
/** A local database that neither opens nor fails (blocked, broken) must not hold the start. */
const KEPT_USER_READ_LIMIT_MS = 3_000;

/** A kept record counts only when it looks like a user: a corrupt or foreign record is none. */
function asUser(value: unknown): User | null {
  if (value === null || typeof value !== "object") return null;
  const { id, email } = value as Partial<User>;
  return typeof id === "number" && Number.isInteger(id) && id > 0 && typeof email === "string"
    ? (value as User)
    : null;
}

/** Inside the shell a session is its token: without one nobody is signed in, whatever was kept
 * (on the web the session is a cookie the page cannot see). */
export const hasDesktopSession = (): boolean => !platform.desktop || readDesktopToken() !== null;

/** The promise's value, or `fallback` when it fails or has not settled within `limitMs`. */
async function within<T>(work: Promise<T>, limitMs: number, fallback: T): Promise<T> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const late = new Promise<T>((resolve) => {
    timer = setTimeout(() => resolve(fallback), limitMs);
  });
  try {
    return await Promise.race([work.catch(() => fallback), late]);
  } finally {
    clearTimeout(timer);
  }
}

/** The kept user, or null when there is none, it is unreadable or the store does not answer in
 * time. */
export function readCachedUser(
  store: CurrentUserStore = userStore(),
  limitMs = KEPT_USER_READ_LIMIT_MS,
): Promise<User | null> {
  return within(store.read().then(asUser), limitMs, null);
}

/** Forgets the kept user; a failure only means it stays until the next answer replaces it. */
export async function forgetKeptUser(store: CurrentUserStore = userStore()): Promise<void> {
  await within(store.forget(), KEPT_USER_READ_LIMIT_MS, undefined);
}

export async function fetchCurrentUser(
  request: ApiRequest = apiRequest,
  store: CurrentUserStore = userStore(),
  online: () => boolean = platform.connectivity.online,
  hasSession: () => boolean = hasDesktopSession,
): Promise<User | null> {
  if (!hasSession()) return null;
  let user: User | null;
  try {
    const answer = await request<{ user?: User | null } | null>("/auth/me", {
      timeoutMs: CURRENT_USER_TIMEOUT_MS,
    });
    user = answer?.user ?? null;
  } catch (error) {
    if (error instanceof ApiError && error.status === 401) {
      // The service ended the session: the next start without the service must not show it.
      await forgetKeptUser(store);
      return null;
    }
    if (isOfflineError(error, online())) {
      const cached = await readCachedUser(store);
      if (cached) return cached;
    }
    throw error;
  }
  // Not awaited: a slow or blocked local database must not hold up the sign-in state, and a
  // failed save only costs the next offline start its copy.
  if (user) store.save(user).catch(() => {});
  return user;
}

export const currentUserQuery = () =>
  queryOptions({
    queryKey: CURRENT_USER_KEY,
    queryFn: () => fetchCurrentUser(),
    staleTime: FIVE_MINUTES,
    retry: false,
    // Without a network the function still runs: it answers with the kept user.
    networkMode: "always",
  });

export const cachedCurrentUserQuery = () =>
  queryOptions({
    queryKey: CACHED_CURRENT_USER_KEY,
    queryFn: () => readCachedUser(),
    staleTime: Infinity,
    retry: false,
    networkMode: "always",
  });

/** The current user: the service's answer once it came, until then the kept user, so that a
 * signed-in user's screens open from the local store at once, whether or not the service can
 * be reached. Sign-out and a rejected session forget the kept user, and inside the shell a
 * kept user counts only while the session token is there. */
export function useCurrentUser(): MergedQueryState<User | null> {
  const online = useQuery(currentUserQuery());
  const cached = useQuery(cachedCurrentUserQuery());
  return mergeOnlineAndCached(online, hasDesktopSession() ? cached : { data: null });
}
