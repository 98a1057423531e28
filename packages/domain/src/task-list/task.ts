// Reading the fields of a task record that the list code relies on. Records come from storage and
// the network, so a field may be missing or of another type: a date that does not parse counts as
// absent, a number that is not finite as missing.

import { parseDay, parseTimestamp, type Day } from "../days.js";
import type { Todo } from "../records.js";

/** A task as read from storage: any field may be missing. */
export type TaskRecord = Partial<Todo>;

/** The task list under the `["todos"]` query key, for any record shape. */
export interface TaskLists<T> {
  active: T[];
  completed: T[];
}

export const isOpen = (task: TaskRecord): boolean => !task.is_completed && !task.is_dropped;

export const isTopLevel = (task: TaskRecord): boolean => task.parent_todo_id == null;

/** A recurring task (a template) carries a rule object. */
export const isRecurring = (task: TaskRecord): boolean =>
  typeof task.recurrence === "object" && task.recurrence !== null;

export const finiteOr = (value: unknown, fallback: number): number =>
  typeof value === "number" && Number.isFinite(value) ? value : fallback;

/** Milliseconds of a timestamp; missing or unparseable counts as 0. */
export const timeOf = (value: unknown): number => parseTimestamp(value) ?? 0;

/** A date-only field, or null when it is missing or does not parse. */
export const dayField = (value: unknown): Day | null => parseDay(value);
