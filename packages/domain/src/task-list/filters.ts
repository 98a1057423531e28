// The filters the home screen narrows every section with: search results, hashtags, mentions.
// Names compare case-insensitively; all active filters must hold together.

import type { TaskRecord } from "./task.js";

export interface TaskFilters {
  /** Hashtag names; a task must carry every one. */
  hashtags?: readonly string[];
  /** Display names; a task must mention every one. */
  mentions?: readonly string[];
  /** The ids of semantic-search results, or null/absent when no search is active. */
  searchResultIds?: Iterable<number> | null;
}

const lowerNames = (list: unknown, field: "name" | "display_name"): Set<string> => {
  const names = new Set<string>();
  if (!Array.isArray(list)) return names;
  for (const entry of list) {
    const name = (entry as Record<string, unknown> | null)?.[field];
    if (typeof name === "string") names.add(name.toLowerCase());
  }
  return names;
};

/** A test for the given filters, or null when none is active. */
export function taskFilter(filters: TaskFilters): ((task: TaskRecord) => boolean) | null {
  const hashtags = (filters.hashtags ?? []).map((name) => name.toLowerCase());
  const mentions = (filters.mentions ?? []).map((name) => name.toLowerCase());
  const results = filters.searchResultIds == null ? null : new Set(filters.searchResultIds);
  if (hashtags.length === 0 && mentions.length === 0 && results === null) return null;
  return (task) => {
    if (results !== null && !results.has(task.id as number)) return false;
    if (hashtags.length > 0) {
      const names = lowerNames(task.hashtags, "name");
      if (!hashtags.every((name) => names.has(name))) return false;
    }
    if (mentions.length > 0) {
      const names = lowerNames(task.mentions, "display_name");
      if (!mentions.every((name) => names.has(name))) return false;
    }
    return true;
  };
}
