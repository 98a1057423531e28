// The orders every list of tasks uses. Completion order: by finish time (when dropped or
// completed, else when created) newest first, then by creation newest first, then by id highest
// first. Active order: open tasks first by manual position (missing last), newest first among
// equal positions; finished ones after them in the completion order.

import { finiteOr, isOpen, timeOf, type TaskRecord } from "./task.js";

interface SortKeys {
  open: boolean;
  finished: number;
  created: number;
  position: number;
  id: number;
}

interface Keyed<T> extends SortKeys {
  task: T;
}

function keyed<T extends TaskRecord>(task: T): Keyed<T> {
  const created = timeOf(task.created_at);
  return {
    task,
    open: isOpen(task),
    finished: timeOf(task.is_dropped ? task.dropped_at : task.completed_at) || created,
    created,
    position: finiteOr(task.position, Infinity),
    id: finiteOr(task.id, 0),
  };
}

function byCompletion(a: SortKeys, b: SortKeys): number {
  return b.finished - a.finished || b.created - a.created || b.id - a.id;
}

function byActive(a: SortKeys, b: SortKeys): number {
  if (a.open !== b.open) return a.open ? -1 : 1;
  if (!a.open) return byCompletion(a, b);
  if (a.position !== b.position) return a.position < b.position ? -1 : 1;
  return b.created - a.created || b.id - a.id;
}

export const compareCompletion = (a: TaskRecord, b: TaskRecord): number =>
  byCompletion(keyed(a), keyed(b));

export const compareActive = (a: TaskRecord, b: TaskRecord): number => byActive(keyed(a), keyed(b));

/** A sorted copy, each task's keys (timestamps above all) read once rather than per comparison. */
function sortedBy<T extends TaskRecord>(
  tasks: readonly T[],
  compare: (a: SortKeys, b: SortKeys) => number,
): T[] {
  const entries = tasks.map(keyed);
  entries.sort(compare);
  return entries.map((entry) => entry.task);
}

export const sortActive = <T extends TaskRecord>(tasks: readonly T[]): T[] =>
  sortedBy(tasks, byActive);

export const sortCompletion = <T extends TaskRecord>(tasks: readonly T[]): T[] =>
  sortedBy(tasks, byCompletion);

/** While a sort command is active: open tasks in the order given, then finished ones by the
 * completion order. */
export function sortOpenFirst<T extends TaskRecord>(tasks: readonly T[]): T[] {
  const open: T[] = [];
  const finished: T[] = [];
  for (const task of tasks) (isOpen(task) ? open : finished).push(task);
  return open.concat(sortCompletion(finished));
}
