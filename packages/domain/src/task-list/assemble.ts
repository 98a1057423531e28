// The task list built from the user's stored task records: tombstones left out, subtasks nested
// under their parents, open and recently completed tasks in `active`, finished ones in
// `completed`. Decryption of private texts is the caller's business.

import type { Todo } from "../records.js";
import { sortActive, sortCompletion } from "./orders.js";
import { finiteOr, isTopLevel, timeOf, type TaskLists, type TaskRecord } from "./task.js";

/** How long a completed task stays in `active`, below the open ones. */
export const RECENTLY_COMPLETED_MS = 2_160 * 60_000;

function compareSubtasks(a: TaskRecord, b: TaskRecord): number {
  const positionA = finiteOr(a.subtask_position, Infinity);
  const positionB = finiteOr(b.subtask_position, Infinity);
  if (positionA !== positionB) return positionA < positionB ? -1 : 1;
  return timeOf(a.created_at) - timeOf(b.created_at);
}

/** Progress over the subtasks that are not dropped; null when there are none. */
export function subtaskProgress(subtasks: readonly TaskRecord[]): TaskRecord["subtask_progress"] {
  let total = 0;
  let completed = 0;
  for (const subtask of subtasks) {
    if (subtask.is_dropped) continue;
    total += 1;
    if (subtask.is_completed) completed += 1;
  }
  return total === 0 ? null : { completed, total };
}

/**
 * Builds `active` and `completed` from stored records at the instant `now`. The records are the
 * caller's own fresh copies (as read from the store): `subtasks` and `subtask_progress` are set on
 * the top-level ones in place, since copying every record on every rebuild costs more than the
 * rest of the rebuild together. Entries that are not objects, tombstoned records and subtasks
 * whose parent is missing are left out.
 */
export function assembleTodoLists<T extends TaskRecord>(
  records: readonly T[],
  now: Date | number,
): TaskLists<T> {
  const children = new Map<unknown, T[]>();
  const topLevel: T[] = [];
  for (const record of records) {
    if (typeof record !== "object" || record === null || record.deleted_at != null) continue;
    if (isTopLevel(record)) {
      topLevel.push(record);
      continue;
    }
    const siblings = children.get(record.parent_todo_id);
    if (siblings) siblings.push(record);
    else children.set(record.parent_todo_id, [record]);
  }

  const recentSince = (typeof now === "number" ? now : now.getTime()) - RECENTLY_COMPLETED_MS;
  const active: T[] = [];
  const completed: T[] = [];
  for (const record of topLevel) {
    const subtasks = children.get(record.id)?.sort(compareSubtasks) ?? [];
    const task: TaskRecord = record;
    task.subtasks = subtasks as Todo[];
    task.subtask_progress = subtaskProgress(subtasks);
    if (task.is_dropped || task.is_completed) completed.push(record);
    if (!task.is_dropped && (!task.is_completed || timeOf(task.completed_at) >= recentSince)) {
      active.push(record);
    }
  }
  return { active: sortActive(active), completed: sortCompletion(completed) };
}
