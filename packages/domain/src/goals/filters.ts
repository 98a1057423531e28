// Whether a task or a log item matches a condition's filters. Each filter answers true, false or
// "does not apply" (null); the answers that apply are joined by the condition's filter logic.
// A filter whose value has the wrong type answers false: it counts nothing.

import type { Day } from "../days.js";
import { localText } from "./clock.js";
import type { EvaluationContext, LogFacts, TaskFacts } from "./context.js";
import type { ReadFilter } from "./read.js";
import type { Logic } from "./types.js";

/** `completed` for finished items, `created` for created items, `actionable` for open work. */
export type MatchMode = "completed" | "created" | "actionable";

type Answer = boolean | null;

const isNumber = (value: unknown): value is number =>
  typeof value === "number" && Number.isFinite(value);

/** A number compared with a filter's value by its operator (`between` inclusive). */
export function compareNumber(actual: unknown, operator: string, value: unknown): boolean {
  if (!isNumber(actual)) return false;
  switch (operator) {
    case "gte":
      return isNumber(value) && actual >= value;
    case "lte":
      return isNumber(value) && actual <= value;
    case "eq":
      return isNumber(value) && actual === value;
    case "between":
      return (
        Array.isArray(value) &&
        value.length === 2 &&
        isNumber(value[0]) &&
        isNumber(value[1]) &&
        actual >= value[0] &&
        actual <= value[1]
      );
    default:
      return false;
  }
}

function tagsMatch(names: readonly string[], operator: string, wanted: readonly string[]): boolean {
  return operator === "contains_all"
    ? wanted.every((tag) => names.includes(tag))
    : wanted.some((tag) => names.includes(tag));
}

/** `HH:mm:ss` of a stored due time, or null when it cannot be read. */
function normalTime(value: unknown): string | null {
  if (typeof value !== "string") return null;
  const match = /^(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?/.exec(value.trim());
  if (!match) return null;
  const pad = (part: string | undefined) => (part ?? "0").padStart(2, "0");
  return `${pad(match[1])}:${pad(match[2])}:${pad(match[3])}`;
}

/**
 * Whether a completed task was finished by its due moment (the due day with its due time, else
 * 23:59:59), compared as local text; null without a completion time or a due date.
 */
export function finishedOnTime(task: TaskFacts): boolean | null {
  const completed = task.completedAt();
  const due = task.day("due_date");
  if (completed === null || due === null) return null;
  return localText(completed) <= `${due}T${normalTime(task.raw.due_time) ?? "23:59:59"}`;
}

/** On the agenda of `today`. */
export function isOnTodayAgenda(task: TaskFacts, today: Day): boolean {
  const pin = task.day("pinned_to_today_date");
  if (pin !== null && pin <= today) return true;
  const raw = task.raw;
  if (raw.hide_from_agenda === true) return false;
  if (task.day("due_date") === today || task.day("finish_between_end") === today) return true;
  if (task.isRecurring) {
    const start = task.ruleDay("start_date");
    if ((start === null || start <= today) && task.day("next_occurrence_date") === today)
      return true;
  }
  const topLevel = raw.parent_todo_id === null || raw.parent_todo_id === undefined;
  return (
    topLevel &&
    task.day("due_date") === null &&
    task.day("finish_between_start") === null &&
    task.day("finish_between_end") === null &&
    !task.isRecurring &&
    raw.someday !== true &&
    raw.is_stale !== true &&
    task.createdAt()?.day === today
  );
}

function itemType(task: TaskFacts, value: unknown, mode: MatchMode, today: Day): boolean {
  switch (value) {
    case "recurring":
      return mode === "completed"
        ? task.raw.parent_recurring_id !== null && task.raw.parent_recurring_id !== undefined
        : task.isRecurring;
    case "today":
      return isOnTodayAgenda(task, today);
    case "someday":
      return task.raw.someday === true;
    case "quorvel": {
      const due = task.day("due_date");
      if (due === null) return false;
      return mode === "completed" ? finishedOnTime(task) === false : due < today;
    }
    default:
      return false;
  }
}

function taskFilter(filter: ReadFilter, task: TaskFacts, mode: MatchMode, today: Day): Answer {
  const { operator, value } = filter;
  switch (filter.field) {
    case "hashtags":
      return filter.tags !== null && tagsMatch(task.tagNames, operator, filter.tags);
    case "effort_category":
      return typeof value === "string" && task.raw.effort_category === value;
    case "finished_on_time": {
      if (typeof value !== "boolean") return false;
      const onTime = finishedOnTime(task);
      // A task without a due date or a completion time was neither on time nor late.
      return onTime !== null && onTime === value;
    }
    case "contains_word":
      return filter.word !== null && task.title.includes(filter.word);
    case "item_type":
      return itemType(task, value, mode, today);
    case "duration_minutes":
      return compareNumber(task.raw.duration_minutes, operator, value);
    case "created_at":
      return compareNumber(task.createdAt()?.hour, operator, value);
    case "completed_at":
      return compareNumber(task.completedAt()?.hour, operator, value);
    case "":
      return false; // a filter that could not be read
    default:
      return null;
  }
}

function logFilter(filter: ReadFilter, item: LogFacts): Answer {
  const { operator, value } = filter;
  switch (filter.field) {
    case "hashtags": {
      const wanted = filter.tags;
      if (wanted === null) return false;
      return (
        tagsMatch(item.tagNames, operator, wanted) ||
        wanted.some((tag) => item.title.includes(`#${tag}`))
      );
    }
    case "duration_minutes":
      return compareNumber(item.raw.duration_minutes, operator, value);
    case "created_at":
      return compareNumber(item.createdAt()?.hour, operator, value);
    case "":
      return false;
    default:
      return null;
  }
}

/** Filters of a condition; null filters (unreadable) match nothing. */
export interface FilterSet {
  filters: readonly ReadFilter[] | null;
  logic: Logic;
}

/** A task matches; a subtask is judged by its parent, and without its parent matches nothing. */
export function matchesTask(
  set: FilterSet,
  task: TaskFacts,
  mode: MatchMode,
  context: EvaluationContext,
): boolean {
  const { filters } = set;
  if (filters === null) return false;
  if (filters.length === 0) return true;
  let subject = task;
  const parentId = task.raw.parent_todo_id;
  if (parentId !== null && parentId !== undefined) {
    const parent = context.taskById.get(parentId);
    if (parent === undefined) return false;
    subject = parent;
  }
  // The answers that apply are joined: none applying matches, OR needs one true, AND needs all.
  const or = set.logic === "OR";
  let applied = false;
  for (const filter of filters) {
    const answer = taskFilter(filter, subject, mode, context.today);
    if (answer === null) continue;
    if (answer === or) return or;
    applied = true;
  }
  return !applied || !or;
}

export function matchesLog(set: FilterSet, item: LogFacts): boolean {
  const { filters } = set;
  if (filters === null) return false;
  if (filters.length === 0) return true;
  const or = set.logic === "OR";
  let applied = false;
  for (const filter of filters) {
    const answer = logFilter(filter, item);
    if (answer === null) continue;
    if (answer === or) return or;
    applied = true;
  }
  return !applied || !or;
}
