// The activity log: GET "/activity-log" while online, refreshed every minute, kept in the local
// store, and read from there when the service cannot be reached.

import { platform } from "@platform";
import { apiRequest, type ApiRequest } from "../lib/api";
import { readCachedUser } from "../lib/auth/current-user";
import type { MergedQueryState } from "../lib/merge-queries";
import {
  useOfflineFirstQuery,
  type OfflineFirstOptions,
} from "../offline/sync-runner/offline-first-query";
import { loadOfflineLayer } from "../offline/sync-runner/offline-layer";
import { useSyncStatus } from "../offline/sync-runner/sync-status";
import { eventsOf, type ActivityLogAnswer } from "./events";

export const ACTIVITY_LOG_KEY = ["activity-log"] as const;
const THIRTY_SECONDS = 30_000;
const ONE_MINUTE = 60_000;

async function storeUserId(userId: number | null): Promise<number | null> {
  if (userId !== null) return userId;
  return (await readCachedUser())?.id ?? null;
}

export function activityLogOptions(
  userId: number | null,
  online: boolean,
  request: ApiRequest = apiRequest,
): OfflineFirstOptions<ActivityLogAnswer> {
  return {
    queryKey: [...ACTIVITY_LOG_KEY, userId ?? "last"],
    userKey: userId ?? "last",
    fetchOnline: async () => ({ events: eventsOf(await request<unknown>("/activity-log")) }),
    save: async (answer) => {
      const owner = await storeUserId(userId);
      if (owner !== null) await (await loadOfflineLayer()).writeActivityLog(owner, answer);
    },
    readSaved: async () => {
      const owner = await storeUserId(userId);
      if (owner === null) return null;
      const saved = await (await loadOfflineLayer()).readActivityLog(owner);
      return saved ? { data: { events: eventsOf(saved.data) }, cachedAt: saved.cachedAt } : null;
    },
    online: {
      staleTime: THIRTY_SECONDS,
      refetchInterval: ONE_MINUTE,
      enabled: userId !== null && online,
    },
  };
}

export function useActivityLog(): MergedQueryState<ActivityLogAnswer> {
  const { userId, online } = useSyncStatus();
  return useOfflineFirstQuery(activityLogOptions(userId, online && platform.connectivity.online()));
}

/** Tells the service the caller has seen an event up to a count. */
export const reportSeen = (
  report: { event_key: string; count: number },
  request: ApiRequest = apiRequest,
) =>
  request("/activity-log/seen", {
    method: "POST",
    body: JSON.stringify(report),
  });
