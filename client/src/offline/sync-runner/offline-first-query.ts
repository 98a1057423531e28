// Reading service lists so that screens keep working without the network: the online query saves
// each answer locally, a twin query reads the saved copy, and the two are merged so that the saved
// copy shows (tagged as such) whenever the service cannot be reached.

import { useQuery, type QueryKey, type UseQueryOptions } from "@tanstack/react-query";
import { markOffline } from "../snapshot-caches";
import { mergeOnlineAndCached, type MergedQueryState } from "../../lib/merge-queries";
import { isOfflineError } from "../../lib/api/network-failure";

/** A saved copy and when it was saved. */
export interface SavedCopy<T> {
  data: T;
  cachedAt: string;
}

export type UserKey = number | "last";

export interface OfflineFirstOptions<T> {
  queryKey: QueryKey;
  /** The user's id, or "last" while no user is known yet. */
  userKey: UserKey;
  fetchOnline: () => Promise<T>;
  /** Keeps the answer locally; its failures never fail the query. */
  save: (data: T) => Promise<unknown>;
  readSaved: () => Promise<SavedCopy<T> | null>;
  /** Further options of the online query (stale time, enabled, refetch interval …). */
  online?: Omit<UseQueryOptions<T>, "queryKey" | "queryFn">;
}

async function readSavedQuietly<T>(read: () => Promise<SavedCopy<T> | null>) {
  try {
    return await read();
  } catch {
    return null;
  }
}

/** The online query and its cached twin, as query options. */
export function offlineFirstQuery<T>(options: OfflineFirstOptions<T>) {
  const online: UseQueryOptions<T> = {
    ...options.online,
    queryKey: options.queryKey,
    queryFn: async () => {
      let data: T;
      try {
        data = await options.fetchOnline();
      } catch (error) {
        if (!isOfflineError(error)) throw error;
        const saved = await readSavedQuietly(options.readSaved);
        if (!saved) throw error;
        return markOffline(saved.data, saved.cachedAt);
      }
      try {
        await options.save(data);
      } catch {
        // The screen still gets its answer; the saved copy is only older.
      }
      return data;
    },
  };
  const cached: UseQueryOptions<T | null> = {
    queryKey: [...options.queryKey, "cached", options.userKey],
    queryFn: async () => {
      const saved = await readSavedQuietly(options.readSaved);
      return saved ? markOffline(saved.data, saved.cachedAt) : null;
    },
    networkMode: "always",
    retry: false,
    staleTime: Infinity,
  };
  return { online, cached };
}

export function useOfflineFirstQuery<T>(options: OfflineFirstOptions<T>): MergedQueryState<T> {
  const queries = offlineFirstQuery(options);
  return mergeOnlineAndCached(useQuery(queries.online), useQuery(queries.cached));
}
