// The suggestion lists of the task entry: every hashtag of the user and the friends who accept
// shared tasks. Fetched only while online, kept locally, and the saved copy stands in offline.

import { platform } from "@platform";
import type { JsonObject } from "../types";
import { readCachedUser } from "../../lib/auth/current-user";
import { apiRequest, type ApiRequest } from "../../lib/api";
import type { MergedQueryState } from "../../lib/merge-queries";
import { useOfflineFirstQuery, type OfflineFirstOptions } from "./offline-first-query";
import { loadOfflineLayer } from "./offline-layer";
import { useSyncStatus } from "./sync-status";

const THIRTY_SECONDS = 30_000;

/** The id the local store files the lists under: the signed-in user's, else the last one's. */
async function storeUserId(userId: number | null): Promise<number | null> {
  if (userId !== null) return userId;
  const cached = await readCachedUser();
  return cached ? cached.id : null;
}

export interface SuggestionList<T> {
  key: string;
  path: string;
  write: (userId: number, response: unknown) => Promise<unknown>;
  read: (userId: number) => Promise<{ data: T; cachedAt: string } | null>;
}

/** The offline-first read of one list for the given user (null: not known yet). */
export function suggestionListOptions<T>(
  list: SuggestionList<T>,
  userId: number | null,
  online: boolean,
  request: ApiRequest = apiRequest,
): OfflineFirstOptions<T> {
  return {
    queryKey: [list.key, userId ?? "last"],
    userKey: userId ?? "last",
    fetchOnline: async () => {
      const answer = await request<unknown>(list.path);
      const owner = await storeUserId(userId);
      if (owner === null) return answer as T;
      // Saved first, then read back: the saved list also carries what queued changes add.
      try {
        await list.write(owner, answer);
        const merged = await list.read(owner);
        if (merged) return merged.data;
      } catch {
        // The service's answer alone will do.
      }
      return answer as T;
    },
    save: async () => {},
    readSaved: async () => {
      const owner = await storeUserId(userId);
      return owner === null ? null : list.read(owner);
    },
    online: { staleTime: THIRTY_SECONDS, enabled: online },
  };
}

function useSuggestionList<T>(list: SuggestionList<T>): MergedQueryState<T> {
  const { userId, online } = useSyncStatus();
  return useOfflineFirstQuery<T>(
    suggestionListOptions(list, userId, online && platform.connectivity.online()),
  );
}

export const HASHTAGS: SuggestionList<{ hashtags: JsonObject[] }> = {
  key: "hashtags-all",
  path: "/todos/hashtags?limit=0",
  write: async (userId, response) =>
    (await loadOfflineLayer()).writeHashtagSuggestions(userId, response),
  read: async (userId) => (await loadOfflineLayer()).readHashtagSuggestions(userId),
};

export const SHAREABLE_FRIENDS: SuggestionList<{ friends: JsonObject[] }> = {
  key: "shareable-friends-all",
  path: "/todos/shareable-friends?limit=0",
  write: async (userId, response) =>
    (await loadOfflineLayer()).writeShareableFriends(userId, response),
  read: async (userId) => (await loadOfflineLayer()).readShareableFriends(userId),
};

/** Every hashtag of the user (["hashtags-all", user]), with those of queued changes. */
export const useHashtagSuggestions = () => useSuggestionList(HASHTAGS);

/** The friends who accept shared tasks (["shareable-friends-all", user]). */
export const useShareableFriends = () => useSuggestionList(SHAREABLE_FRIENDS);
