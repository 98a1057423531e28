// The selected coaches and the active goals the strip above the quick-add line shows: read from
// the service while online, kept in the local store, and the saved copy stands in offline (the
// goals evaluated again over the local tasks, see goals/).

import { platform } from "@platform";
import type { Goal } from "@quorvel/domain";
import { useActiveGoals } from "../goals/use-goals";
import { apiRequest, type ApiRequest } from "../lib/api";
import { readCachedUser } from "../lib/auth/current-user";
import {
  useOfflineFirstQuery,
  type OfflineFirstOptions,
} from "../offline/sync-runner/offline-first-query";
import { loadOfflineLayer } from "../offline/sync-runner/offline-layer";
import { useSyncStatus } from "../offline/sync-runner/sync-status";

export interface StripCoach {
  id: number;
  name?: string | null;
  color?: string | null;
  [field: string]: unknown;
}

export type StripGoalRecord = Goal;

async function storeUserId(userId: number | null): Promise<number | null> {
  if (userId !== null) return userId;
  return (await readCachedUser())?.id ?? null;
}

const hasId = (item: unknown): boolean =>
  item !== null && typeof item === "object" && typeof (item as { id?: unknown }).id === "number";

function listIn<T>(answer: unknown, field: string): T[] {
  const list =
    answer !== null && typeof answer === "object"
      ? (answer as Record<string, unknown>)[field]
      : null;
  return Array.isArray(list) ? (list.filter(hasId) as T[]) : [];
}

const savedList = <T>(list: unknown[] | null): { data: T[]; cachedAt: string } | null => {
  if (!list || list.length === 0) return null;
  const first = list[0] as { _offline_cached_at?: string };
  return { data: list as T[], cachedAt: first._offline_cached_at ?? "" };
};

export function selectedCoachesOptions(
  userId: number | null,
  online: boolean,
  request: ApiRequest = apiRequest,
): OfflineFirstOptions<StripCoach[]> {
  return {
    queryKey: ["coaches", "selected", userId ?? "anonymous"],
    userKey: userId ?? "last",
    fetchOnline: async () => listIn<StripCoach>(await request("/coaches/selected"), "coaches"),
    save: async (coaches) => {
      const owner = await storeUserId(userId);
      if (owner !== null) await (await loadOfflineLayer()).writeFocusCoaches(owner, coaches);
    },
    readSaved: async () => {
      const owner = await storeUserId(userId);
      if (owner === null) return null;
      return savedList<StripCoach>(await (await loadOfflineLayer()).readFocusCoachesOrNull(owner));
    },
    online: { enabled: userId !== null && online },
  };
}

export function useStripLists() {
  const { userId, online } = useSyncStatus();
  const reachable = online && platform.connectivity.online();
  const coaches = useOfflineFirstQuery(selectedCoachesOptions(userId, reachable));
  const goals = useActiveGoals();
  return { coaches: coaches.data ?? [], goals: goals.data ?? [] };
}
