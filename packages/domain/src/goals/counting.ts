// Counting one condition over its period window, in one pass over the records. The same pass
// finds the condition's latest counted event (the goal's last progress time).

import { daysBetween, type Day } from "../days.js";
import type { EvaluationContext, TaskFacts } from "./context.js";
import { matchesLog, matchesTask, type FilterSet, type MatchMode } from "./filters.js";
import type { ReadCondition } from "./read.js";
import type { ConditionResult } from "./types.js";
import { currentWeek, periodWindow, type DayWindow } from "./windows.js";

export interface Counted {
  result: ConditionResult;
  /** Milliseconds of the latest counted event, or null. */
  latest: number | null;
}

const filterSet = (condition: ReadCondition): FilterSet => ({
  filters: condition.filters,
  logic: condition.filterLogic,
});

export const percent = (actual: number, target: number): number =>
  target > 0 ? Math.round(Math.min((actual / target) * 100, 100)) : 0;

export function conditionWindow(
  condition: ReadCondition,
  context: EvaluationContext,
): DayWindow | null {
  return condition.period === null
    ? null
    : periodWindow(condition.period, condition.interval, context.today, context.weekStart);
}

const inWindow = (day: Day, window: DayWindow) => day >= window.start && day <= window.end;

/** A task that the all-finished counting walks: neither dropped nor a recurring instance. */
const isWalked = (task: TaskFacts) =>
  task.raw.is_dropped !== true && task.raw.is_recurring_instance !== true;

export interface AllFinishedCount {
  done: number;
  total: number;
  /** Done tasks per day of a one-week window (completion day, else last occurrence). */
  daily: number[] | null;
  latest: number | null;
}

/**
 * Every matching actionable task of the window and how many of them are done. A completed task
 * belongs to the window it was completed in; a recurring one while its last occurrence is in the
 * window or its next one is due by the window's end; any other while it is due by the window's
 * end (or has no due date). Without a window every task counts.
 */
export function countAllFinished(
  condition: ReadCondition,
  context: EvaluationContext,
): AllFinishedCount {
  const window = conditionWindow(condition, context);
  const set = filterSet(condition);
  const daily =
    window && condition.period === "week" && condition.interval === 1
      ? [0, 0, 0, 0, 0, 0, 0]
      : null;
  let done = 0;
  let total = 0;
  let latest: number | null = null;
  for (const task of context.tasks) {
    if (!isWalked(task)) continue;
    const completed = task.raw.is_completed === true;
    const lastOccurrence = task.ruleDay("last_occurrence_date");
    let doneDay: Day | null = null;
    if (window) {
      if (completed) {
        doneDay = task.completedAt()?.day ?? null;
        if (doneDay === null || !inWindow(doneDay, window)) continue;
      } else if (task.isRecurring) {
        const start = task.ruleDay("start_date");
        const next = task.day("next_occurrence_date");
        const inScope =
          (lastOccurrence !== null && lastOccurrence >= window.start) ||
          ((start === null || start <= context.today) && (next === null || next <= window.end));
        if (!inScope) continue;
        if (lastOccurrence !== null && lastOccurrence >= window.start) doneDay = lastOccurrence;
      } else {
        const due = task.day("due_date");
        if (due !== null && due > window.end) continue;
      }
    }
    if (!matchesTask(set, task, "actionable", context)) continue;
    total += 1;
    const isDone = completed || (window ? doneDay !== null : lastOccurrence !== null);
    if (!isDone) continue;
    done += 1;
    if (daily && window && doneDay !== null) {
      const index = daysBetween(window.start, doneDay);
      if (index >= 0 && index < 7) daily[index] = (daily[index] ?? 0) + 1;
    }
    const completion = completed ? task.completedAt() : null;
    if (completion && (latest === null || completion.ms > latest)) latest = completion.ms;
  }
  return { done, total, daily, latest };
}

interface EventCount {
  count: number;
  weekly: number;
  daily: number[];
  latest: number | null;
}

/**
 * Records (distinct by id, see the context) whose event day lies in the window (and, separately, in the current week),
 * kept per day of the week. Without a window only the latest matching event is looked for.
 */
function countEvents<T>(
  records: readonly T[],
  event: (record: T) => { day: Day; ms: number } | null,
  matches: (record: T) => boolean,
  window: DayWindow | null,
  week: DayWindow,
): EventCount {
  const daily = [0, 0, 0, 0, 0, 0, 0];
  let count = 0;
  let weekly = 0;
  let latest: number | null = null;
  for (const record of records) {
    const at = event(record);
    if (at === null) continue;
    const inPeriod = window === null || inWindow(at.day, window);
    const inWeek = inWindow(at.day, week);
    if (!inPeriod && !inWeek) continue;
    if (!matches(record)) continue;
    if (inPeriod && (latest === null || at.ms > latest)) latest = at.ms;
    if (window === null) continue;
    if (inPeriod) count += 1;
    if (inWeek) {
      weekly += 1;
      const index = daysBetween(week.start, at.day);
      daily[index] = (daily[index] ?? 0) + 1;
    }
  }
  return { count, weekly, daily, latest };
}

function completionOf(task: TaskFacts) {
  return task.raw.is_completed === true ? task.completedAt() : null;
}

/** The result of one readable condition and its latest counted event. */
export function countCondition(condition: ReadCondition, context: EvaluationContext): Counted {
  if (condition.type === "all_items_finished") {
    const { done, total, daily, latest } = countAllFinished(condition, context);
    const result: ConditionResult = {
      kind: "condition",
      actual: done,
      target: total,
      met: done >= total,
      progress_pct: total === 0 ? 100 : Math.round((done / total) * 100),
    };
    if (daily) result.daily_counts = daily;
    return { result, latest };
  }
  const window = conditionWindow(condition, context);
  const week = currentWeek(context.today, context.weekStart);
  const set = filterSet(condition);
  let events: EventCount;
  if (condition.type === "logs_created") {
    events = window
      ? countEvents(
          context.logItems,
          (item) => item.createdAt(),
          (item) => matchesLog(set, item),
          window,
          week,
        )
      : { count: 0, weekly: 0, daily: [], latest: null };
  } else {
    const mode: MatchMode = condition.type === "items_finished" ? "completed" : "created";
    // Finished items without a window still tell when progress was last made.
    events =
      window || mode === "completed"
        ? countEvents(
            mode === "completed" ? context.completedTasks : context.tasks,
            mode === "completed" ? completionOf : (task) => task.createdAt(),
            (task) => matchesTask(set, task, mode, context),
            window,
            week,
          )
        : { count: 0, weekly: 0, daily: [], latest: null };
  }
  if (window === null) {
    return {
      result: { kind: "condition", actual: 0, target: 0, met: false, progress_pct: 0 },
      latest: events.latest,
    };
  }
  const oneWeek = condition.period === "week" && condition.interval === 1;
  const actual = oneWeek ? events.weekly : events.count;
  const target = condition.target;
  const result: ConditionResult = {
    kind: "condition",
    actual,
    target,
    met: actual >= target,
    progress_pct: percent(actual, target),
  };
  if (oneWeek) result.daily_counts = events.daily;
  else result.weekly_count = events.weekly;
  return { result, latest: events.latest };
}
