// What each goal change refreshes and says: the keys it invalidates (by prefix, so ["goals"]
// refreshes every goal query) and its toasts, as translation keys with the English texts.

import type { QueryClient, QueryKey } from "@tanstack/react-query";
import { ARCHIVED_GOALS_KEY, GOALS_KEY, SELECTED_GOALS_KEY } from "./query-keys";

export type Text = readonly [key: string, english: string];

export interface GoalChange {
  invalidate: readonly QueryKey[];
  success?: Text;
  failure?: Text;
}

const ARCHIVE_KEYS = [GOALS_KEY, SELECTED_GOALS_KEY, ARCHIVED_GOALS_KEY];

export const GOAL_CHANGES = {
  create: {
    invalidate: [GOALS_KEY],
    success: ["goals.created", "Goal created"],
    failure: ["goals.createError", "Failed to create goal"],
  },
  update: {
    invalidate: [GOALS_KEY],
    success: ["goals.updated", "Goal updated"],
    failure: ["goals.updateError", "Failed to update goal"],
  },
  remove: {
    invalidate: [GOALS_KEY],
    success: ["goals.deleted", "Goal deleted"],
    failure: ["goals.deleteError", "Failed to delete goal"],
  },
  reorder: { invalidate: [GOALS_KEY] },
  adopt: {
    invalidate: [GOALS_KEY],
    success: ["goals.imported", "Goal added"],
    failure: ["goals.importError", "Failed to add goal"],
  },
  configure: {
    invalidate: [GOALS_KEY],
    success: ["goals.updated", "Goal updated"],
    failure: ["goals.updateError", "Failed to update goal"],
  },
  setSelected: {
    invalidate: [SELECTED_GOALS_KEY],
    failure: ["goals.selectionError", "Failed to update active goals"],
  },
  archive: {
    invalidate: ARCHIVE_KEYS,
    success: ["goals.archived", "Goal archived"],
    failure: ["goals.archiveError", "Failed to archive goal"],
  },
  restore: {
    invalidate: ARCHIVE_KEYS,
    success: ["goals.restored", "Goal restored"],
    failure: ["goals.restoreError", "Failed to restore goal"],
  },
  publish: {
    invalidate: [GOALS_KEY],
    success: ["goals.shared", "Goal shared"],
    failure: ["goals.shareError", "Failed to share goal"],
  },
} as const satisfies Record<string, GoalChange>;

export type GoalChangeName = keyof typeof GOAL_CHANGES;

export interface ChangeEffects {
  queryClient: QueryClient;
  toastSuccess: (text: string) => void;
  toastError: (text: string) => void;
  t: (key: string, english: string) => string;
}

/**
 * Runs a change: on success its keys are invalidated and its success toast shown; on failure
 * its failure toast is shown and the error is thrown on, so a screen can show its own message.
 */
export async function runGoalChange<T>(
  name: GoalChangeName,
  work: () => Promise<T>,
  effects: ChangeEffects,
): Promise<T> {
  const change: GoalChange = GOAL_CHANGES[name];
  let result: T;
  try {
    result = await work();
  } catch (error) {
    if (change.failure) effects.toastError(effects.t(...change.failure));
    throw error;
  }
  await Promise.all(
    change.invalidate.map((queryKey) => effects.queryClient.invalidateQueries({ queryKey })),
  );
  if (change.success) effects.toastSuccess(effects.t(...change.success));
  return result;
}
