// Pages offer the rail's activity pop-over a content; the highest priority wins, and on equal
// priority the later registration.

import { createContext, useContext, useEffect, type ReactNode } from "react";

export interface ActivityRegistration {
  content: ReactNode;
  count: number;
  priority: number;
}

export interface RegisteredActivity extends ActivityRegistration {
  id: number;
}

export function pickActivity(entries: readonly RegisteredActivity[]): RegisteredActivity | null {
  let chosen: RegisteredActivity | null = null;
  for (const entry of entries) {
    if (!chosen || entry.priority >= chosen.priority) chosen = entry;
  }
  return chosen;
}

export interface ActivityRegistry {
  /** Registers or replaces the entry under `id`; returns the withdrawal. */
  register: (id: number, entry: ActivityRegistration) => () => void;
  nextId: () => number;
}

export const ActivityRegistryContext = createContext<ActivityRegistry | null>(null);

/** Offers `entry` while the calling component is mounted. */
export function useActivityRegistration(entry: ActivityRegistration, id: number): void {
  const registry = useContext(ActivityRegistryContext);
  const { content, count, priority } = entry;
  useEffect(
    () => registry?.register(id, { content, count, priority }),
    [registry, id, content, count, priority],
  );
}
