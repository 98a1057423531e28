// The current-user query ["me"]: GET "/auth/me"; a 401 means signed out (null), not an error.
// Each answer is kept in the local store, and without a network the last kept user stands in, so
// a signed-in user keeps working offline. The twin ["me","cached"] reads that kept user.

import { queryOptions, useQuery } from "@tanstack/react-query";
import { loadOfflineLayer } from "../../offline/sync-runner/offline-layer";
import {
  mergeOnlineAndCached,
  type MergedQueryState,
} from "../../offline/sync-runner/merge-queries";
import { deviceReportsNetwork, isOfflineError } from "../../offline/sync-runner/network-failure";
import { ApiError, apiRequest, type ApiRequest } from "../api";
import type { User } from "./user";

export const CURRENT_USER_KEY = ["me"] as const;
export const CACHED_CURRENT_USER_KEY = ["me", "cached"] as const;
const FIVE_MINUTES = 5 * 60 * 1000;

/** Where the current user is kept between visits; the offline layer by default. */
export interface CurrentUserStore {
  save(user: User): Promise<unknown>;
  read(): Promise<User | null>;
}

const localStore: CurrentUserStore = {
  save: async (user) => (await loadOfflineLayer()).cacheCurrentUser(user),
  read: async () => asUser(await (await loadOfflineLayer()).readCachedCurrentUser()),
};

function asUser(value: unknown): User | null {
  return value !== null && typeof value === "object" && typeof (value as User).id === "number"
    ? (value as User)
    : null;
}

/** The kept user, or null when there is none or the store cannot be read. */
export async function readCachedUser(store: CurrentUserStore = localStore): Promise<User | null> {
  try {
    return await store.read();
  } catch {
    return null;
  }
}

export async function fetchCurrentUser(
  request: ApiRequest = apiRequest,
  store: CurrentUserStore = localStore,
  online: () => boolean = deviceReportsNetwork,
): Promise<User | null> {
  let user: User | null;
  try {
    const answer = await request<{ user?: User | null } | null>("/auth/me");
    user = answer?.user ?? null;
  } catch (error) {
    if (error instanceof ApiError && error.status === 401) return null;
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

/** The current user: the service's answer, else the kept user. While the device has a network
 * and the service has not answered yet, the kept user does not count: after a sign-out it is
 * still kept, and showing it would briefly sign the visitor back in. */
export function useCurrentUser(): MergedQueryState<User | null> {
  const online = useQuery(currentUserQuery());
  const cached = useQuery(cachedCurrentUserQuery());
  const keptCounts = online.isError || !deviceReportsNetwork();
  return mergeOnlineAndCached(online, keptCounts ? cached : { data: undefined });
}
