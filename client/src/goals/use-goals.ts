// The goal hooks screens use: the reads with their keys, and the changes with their toasts and
// invalidations.

import { platform } from "@platform";
import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useMemo } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import type { Goal } from "@quorvel/domain";
import { mergeOnlineAndCached, type MergedQueryState } from "../lib/merge-queries";
import { offlineFirstQuery } from "../offline/sync-runner/offline-first-query";
import { useSyncStatus } from "../offline/sync-runner/sync-status";
import { goalApi, type GoalBody } from "./api";
import {
  goalListOptions,
  goalOptions,
  goalReadDeps,
  libraryOptions,
  missingItemsOptions,
  publicGoalsOptions,
} from "./goal-lists";
import type { GoalScope } from "./local-evaluation";
import { runGoalChange, type GoalChangeName } from "./mutations";

/** Whether the service is worth asking: the device has a network and the last run reached it. */
export function useReachable(): boolean {
  const { online } = useSyncStatus();
  return online && platform.connectivity.online();
}

/**
 * An offline-first goal list. While the service cannot be reached the locally evaluated copy
 * wins over an older answer of the service, so progress follows the local tasks.
 */
export function useGoalList(scope: GoalScope): MergedQueryState<Goal[]> {
  const { userId } = useSyncStatus();
  const reachable = useReachable();
  const queries = offlineFirstQuery(goalListOptions(scope, userId, reachable, goalReadDeps()));
  const online = useQuery(queries.online);
  const cached = useQuery(queries.cached);
  const local = !reachable && cached.data != null;
  return mergeOnlineAndCached(
    local ? { ...online, data: cached.data ?? undefined } : online,
    cached,
  );
}

const notArchived = (goals: Goal[] | undefined) => goals?.filter((goal) => !goal.is_archived);

/** The active goals; archived ones are left out even while the service still lists them. */
export function useActiveGoals() {
  const list = useGoalList("selected");
  const data = useMemo(() => notArchived(list.data), [list.data]);
  return { ...list, data };
}

export const useArchivedGoals = () => useGoalList("archived");

export const useGoalLibrary = () => useQuery(libraryOptions());

export const useGoal = (id: number | null) =>
  useQuery({ ...goalOptions(id ?? 0), enabled: id !== null });

export const usePublicGoals = () => useQuery(publicGoalsOptions());

export function useMissingItems(goalId: number) {
  const { userId } = useSyncStatus();
  return useQuery(missingItemsOptions(goalId, userId));
}

/** The goal changes, each with its invalidations and toasts; failures are thrown on. */
export function useGoalChanges() {
  const queryClient = useQueryClient();
  const { t } = useTranslation("common");
  return useMemo(() => {
    const api = goalApi();
    const effects = {
      queryClient,
      toastSuccess: (text: string) => void toast.success(text),
      toastError: (text: string) => void toast.error(text),
      t: (key: string, english: string) => t(key, english),
    };
    const run = <T>(name: GoalChangeName, work: () => Promise<T>) =>
      runGoalChange(name, work, effects);
    return {
      create: (body: GoalBody) => run("create", () => api.create(body)),
      update: (id: number, body: GoalBody) => run("update", () => api.update(id, body)),
      remove: (id: number) => run("remove", () => api.remove(id)),
      reorder: (ids: number[]) => run("reorder", () => api.reorder(ids)),
      adopt: (sourceId: number, values: Record<string, unknown>) =>
        run("adopt", () => api.adopt(sourceId, values)),
      configure: (id: number, values: Record<string, unknown>) =>
        run("configure", () => api.configure(id, values)),
      setSelected: (ids: number[]) => run("setSelected", () => api.setSelected(ids)),
      archive: (id: number) => run("archive", () => api.archive(id)),
      restore: (id: number) => run("restore", () => api.restore(id)),
      publish: (id: number) => run("publish", () => api.publish(id)),
    };
  }, [queryClient, t]);
}

export type GoalChanges = ReturnType<typeof useGoalChanges>;
