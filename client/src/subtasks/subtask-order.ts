// The order the subtask cards are drawn in: the parent's order, or, after a drag, the dragged order
// until a subtask is added or removed (the stored order may lag behind the drop for a while).

import type { Todo } from "@quorvel/domain";

export interface HeldOrder {
  ids: number[];
  /** The set of subtask ids the order was made for. */
  of: string;
}

/** The set of ids of a list, independent of its order. */
export const idSet = (subtasks: readonly Todo[]): string =>
  subtasks
    .map((subtask) => subtask.id)
    .sort((a, b) => a - b)
    .join(",");

export function shownOrder(subtasks: readonly Todo[], held: HeldOrder | null): Todo[] {
  if (!held || held.of !== idSet(subtasks)) return [...subtasks];
  const byId = new Map(subtasks.map((subtask) => [subtask.id, subtask]));
  return held.ids.flatMap((id) => byId.get(id) ?? []);
}

/** The ids after moving `dragged` to the place of `target`. */
export function movedIds(ids: readonly number[], dragged: number, target: number): number[] {
  const from = ids.indexOf(dragged);
  const to = ids.indexOf(target);
  if (from < 0 || to < 0 || from === to) return [...ids];
  const next = [...ids];
  next.splice(from, 1);
  next.splice(to, 0, dragged);
  return next;
}
