// The open tasks that would move a condition forward: the missing-items list and the next hint.

import type { Day } from "../days.js";
import type { EvaluationContext, TaskFacts } from "./context.js";
import { matchesTask } from "./filters.js";
import type { ReadCondition } from "./read.js";
import type { TaskSummary } from "./types.js";

/** Filters on completion and creation say nothing about open work. */
const IGNORED_FIELDS = new Set(["finished_on_time", "completed_at", "created_at"]);

export interface MatchingOptions {
  limit?: number;
  /** Leave out tasks due after this day. */
  dueBefore?: Day | null;
  /** Leave out recurring instances and recurring tasks already done on or after this day. */
  fulfilledCutoff?: Day | null;
  /** Newest first instead of soonest due first. */
  newest?: boolean;
}

const NO_DUE = "9999-12-31";
const idNumber = (task: TaskFacts) => (typeof task.id === "number" ? task.id : 0);

export function matchingTasks(
  condition: ReadCondition,
  context: EvaluationContext,
  options: MatchingOptions = {},
): TaskFacts[] {
  const { dueBefore = null, fulfilledCutoff = null, newest = false } = options;
  const limit = options.limit ?? 20;
  const set = {
    filters: condition.filters?.filter((filter) => !IGNORED_FIELDS.has(filter.field)) ?? null,
    logic: condition.filterLogic,
  };
  // The first `limit` in order, kept sorted while walking: no list of every match is built.
  const before = newest ? newerFirst : soonerFirst;
  const found: TaskFacts[] = [];
  const max = Math.max(0, limit);
  for (const task of context.openTasks) {
    const raw = task.raw;
    const due = task.day("due_date");
    if (dueBefore !== null && due !== null && due > dueBefore) continue;
    if (fulfilledCutoff !== null) {
      if (raw.is_recurring_instance === true) continue;
      if (task.isRecurring) {
        const last = task.ruleDay("last_occurrence_date");
        if (last !== null && last >= fulfilledCutoff) continue;
        if (dueBefore !== null) {
          const next = task.day("next_occurrence_date");
          const start = task.ruleDay("start_date");
          if ((next !== null && next > dueBefore) || (start !== null && start > context.today))
            continue;
        }
      }
    }
    if (max === 0) break;
    const last = found[found.length - 1];
    if (found.length === max && last !== undefined && !before(task, last)) continue;
    if (!matchesTask(set, task, "actionable", context)) continue;
    let at = found.length;
    while (at > 0 && before(task, found[at - 1] as TaskFacts)) at -= 1;
    found.splice(at, 0, task);
    if (found.length > max) found.pop();
  }
  return found;
}

/** Due date ascending (no due date last), then id ascending. */
function soonerFirst(a: TaskFacts, b: TaskFacts): boolean {
  const ad = a.day("due_date") ?? NO_DUE;
  const bd = b.day("due_date") ?? NO_DUE;
  return ad !== bd ? ad < bd : idNumber(a) < idNumber(b);
}

/** Creation time descending (none last), then id descending. */
function newerFirst(a: TaskFacts, b: TaskFacts): boolean {
  const am = a.createdAt()?.ms ?? -Infinity;
  const bm = b.createdAt()?.ms ?? -Infinity;
  return am !== bm ? am > bm : idNumber(a) > idNumber(b);
}

const orNull = <T>(value: unknown, is: (v: unknown) => v is T): T | null =>
  is(value) ? value : null;
const isString = (v: unknown): v is string => typeof v === "string";
const isNumber = (v: unknown): v is number => typeof v === "number" && Number.isFinite(v);
const isBoolean = (v: unknown): v is boolean => typeof v === "boolean";

export function taskSummary(task: TaskFacts): TaskSummary {
  const raw = task.raw;
  return {
    id: raw.id as number,
    title: orNull(raw.title, isString),
    due_date: orNull(raw.due_date, isString),
    due_time: orNull(raw.due_time, isString),
    duration_minutes: orNull(raw.duration_minutes, isNumber),
    effort_category: orNull(raw.effort_category, isString),
    is_recurring_instance: orNull(raw.is_recurring_instance, isBoolean),
    parent_todo_id: orNull(raw.parent_todo_id, isNumber),
    next_occurrence_date: orNull(raw.next_occurrence_date, isString),
  };
}
