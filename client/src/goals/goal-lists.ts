// The goal reads. The active and archived lists are offline-first: the service's evaluated
// answer is kept in the local store per scope, and whenever the service cannot be reached the
// kept list stands in, evaluated again over the local tasks and log items. The missing items
// fall back to the same local evaluation.

import type { Goal, MissingItems } from "@quorvel/domain";
import { queryOptions, type QueryKey } from "@tanstack/react-query";
import { isApiError } from "../lib/api";
import { isOfflineError } from "../lib/api/network-failure";
import { readCachedUser } from "../lib/auth/current-user";
import type { OfflineFirstOptions } from "../offline/sync-runner/offline-first-query";
import { loadOfflineLayer } from "../offline/sync-runner/offline-layer";
import { goalApi, type GoalApi } from "./api";
import {
  localSources,
  readLocalGoals,
  readLocalMissingItems,
  type GoalScope,
  type LocalSources,
} from "./local-evaluation";
import {
  ARCHIVED_GOALS_KEY,
  goalKey,
  GOALS_KEY,
  missingItemsKey,
  PUBLIC_GOALS_KEY,
  SELECTED_GOALS_KEY,
} from "./query-keys";

export interface GoalReadDeps {
  api: GoalApi;
  local: LocalSources;
  save: (userId: number, scope: GoalScope, goals: Goal[]) => Promise<unknown>;
  /** The kept user's id, for reads before the current user is known. */
  keptUserId: () => Promise<number | null>;
}

export const goalReadDeps = (): GoalReadDeps => ({
  api: goalApi(),
  local: localSources,
  save: async (userId, scope, goals) =>
    (await loadOfflineLayer()).writeFocusGoals(userId, scope, goals),
  keptUserId: async () => (await readCachedUser())?.id ?? null,
});

const SCOPE_KEYS: Record<GoalScope, QueryKey> = {
  selected: SELECTED_GOALS_KEY,
  archived: ARCHIVED_GOALS_KEY,
};

/** The offline-first read of the active ("selected") or archived goals. */
export function goalListOptions(
  scope: GoalScope,
  userId: number | null,
  reachable: boolean,
  deps: GoalReadDeps = goalReadDeps(),
): OfflineFirstOptions<Goal[]> {
  const owner = async () => userId ?? (await deps.keptUserId());
  return {
    queryKey: SCOPE_KEYS[scope],
    userKey: userId ?? "last",
    fetchOnline: () => deps.api[scope](),
    save: async (goals) => {
      const id = await owner();
      if (id !== null) await deps.save(id, scope, goals);
    },
    readSaved: async () => {
      const id = await owner();
      // Without a signed-in user there is nothing to show, which is an answer, not a failure.
      if (id === null) return { data: [], cachedAt: "" };
      const goals = await readLocalGoals(id, scope, deps.local);
      const first = goals[0] as { _offline_cached_at?: unknown } | undefined;
      const cachedAt =
        typeof first?._offline_cached_at === "string" ? first._offline_cached_at : "";
      return { data: goals, cachedAt };
    },
    online: { enabled: userId !== null && reachable },
  };
}

/** The missing items of a goal; a network failure answers from the kept lists instead. */
export function missingItemsOptions(
  goalId: number,
  userId: number | null,
  deps: GoalReadDeps = goalReadDeps(),
) {
  return queryOptions<MissingItems>({
    queryKey: missingItemsKey(goalId),
    queryFn: async () => {
      try {
        return await deps.api.missing(goalId);
      } catch (error) {
        if (!isOfflineError(error)) throw error;
        return readLocalMissingItems(userId ?? (await deps.keptUserId()), goalId, deps.local);
      }
    },
  });
}

export const libraryOptions = (api: GoalApi = goalApi()) =>
  queryOptions({ queryKey: GOALS_KEY, queryFn: () => api.library() });

/** One goal; a goal the service does not know is not asked for again. */
export const goalOptions = (id: number, api: GoalApi = goalApi()) =>
  queryOptions({
    queryKey: goalKey(id),
    queryFn: () => api.goal(id),
    retry: (count, error) => !(isApiError(error) && error.status === 404) && count < 2,
  });

export const publicGoalsOptions = (api: GoalApi = goalApi()) =>
  queryOptions({ queryKey: PUBLIC_GOALS_KEY, queryFn: () => api.marketplace() });
