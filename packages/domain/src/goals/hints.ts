// The next-item hint: which open task to do next, and its one-line text.

import {
  addDays,
  dayFromParts,
  dayParts,
  daysBetween,
  parseDay,
  weekdayOf,
  type Day,
} from "../days.js";
import type { MessageDescriptor } from "../recurrence/describe.js";
import type { EvaluationContext, TaskFacts } from "./context.js";
import { goalEndDate, type SingleCondition } from "./display.js";
import { matchingTasks } from "./matching.js";
import { isRecord } from "./read.js";
import type { GoalDisplayKind, NextHint } from "./types.js";
import { currentWeek } from "./windows.js";

/** A task's next occurrence date, else its due date. */
const hintDay = (task: TaskFacts): Day | null =>
  task.day("next_occurrence_date") ?? task.day("due_date");

/** The hint for a title and an optional day, seen from `today`. */
export function hintFor(title: unknown, day: Day | null, today: Day): NextHint | null {
  if (typeof title !== "string" || title.trim() === "") return null;
  const text = title.trim();
  if (day === null) return { kind: "title_only", title: text };
  const delta = daysBetween(today, day);
  if (delta <= 1) return { kind: "relative", title: text, delta };
  // Monday = 0 … Sunday = 6
  if (delta <= 7) return { kind: "weekday", title: text, weekday: (weekdayOf(day) + 6) % 7 };
  const { year, month, day: date } = dayParts(day);
  return { kind: "date", title: text, year, month, day: date };
}

export function computeNextHint(
  goal: Record<string, unknown>,
  kind: GoalDisplayKind,
  single: SingleCondition | null,
  context: EvaluationContext,
): NextHint | null {
  if (single === null) return null;
  const { condition } = single;
  const today = context.today;
  switch (kind) {
    case "habit": {
      const week = currentWeek(today, context.weekStart);
      const candidates = matchingTasks(condition, context, {
        limit: 5,
        dueBefore: week.end,
        fulfilledCutoff: week.start,
      });
      let best: { task: TaskFacts; day: Day } | null = null;
      for (const task of candidates) {
        const day = hintDay(task);
        if (day === null || day < today) continue;
        if (best === null || day < best.day) best = { task, day };
      }
      return best ? hintFor(best.task.raw.title, best.day, today) : null;
    }
    case "time_bound": {
      const [first] = matchingTasks(condition, context, { limit: 1, dueBefore: goalEndDate(goal) });
      return first ? hintFor(first.raw.title, hintDay(first), today) : null;
    }
    case "skill": {
      const [first] = matchingTasks(condition, context, { limit: 1, newest: true });
      return first ? hintFor(first.raw.title, null, today) : null;
    }
    default:
      return null;
  }
}

const message = (
  key: string,
  defaultValue: string,
  values?: MessageDescriptor["values"],
): MessageDescriptor => (values ? { key, defaultValue, values } : { key, defaultValue });

const titleOnly = (title: string) => message("goals.hint.title", "{{title}}", { title });
const withWhen = (title: string, when: MessageDescriptor | string) =>
  message("goals.hint.titleWhen", "{{title}} · {{when}}", { title, when });

/** Short weekday or month-and-day names in the locale; English when the locale is unknown. */
function formatDay(day: Day, locale: string, options: Intl.DateTimeFormatOptions): string {
  const { year, month, day: date } = dayParts(day);
  const instant = Date.UTC(year, month - 1, date);
  try {
    return new Intl.DateTimeFormat(locale, { ...options, timeZone: "UTC" }).format(instant);
  } catch {
    return new Intl.DateTimeFormat("en", { ...options, timeZone: "UTC" }).format(instant);
  }
}

const isInteger = (value: unknown): value is number => Number.isInteger(value);

/**
 * The goal's next-hint line as a message: the title, then " · " and when (today, tomorrow, a
 * short weekday or a short month and day). Null when there is no hint or no title.
 */
export function formatNextHint(goal: unknown, locale = "en"): MessageDescriptor | null {
  if (!isRecord(goal)) return null;
  const hint = goal.next_hint;
  if (typeof hint === "string") return hint.trim() === "" ? null : titleOnly(hint.trim());
  if (!isRecord(hint) || typeof hint.title !== "string" || hint.title.trim() === "") return null;
  const title = hint.title.trim();
  switch (hint.kind) {
    case "relative":
      if (hint.delta === 0) return withWhen(title, message("goals.today", "today"));
      if (hint.delta === 1) return withWhen(title, message("goals.tomorrow", "tomorrow"));
      return titleOnly(title);
    case "weekday": {
      if (!isInteger(hint.weekday) || hint.weekday < 0 || hint.weekday > 6) return titleOnly(title);
      // 2024-01-01 was a Monday.
      const day = addDays("2024-01-01", hint.weekday);
      return withWhen(title, formatDay(day, locale, { weekday: "short" }));
    }
    case "date": {
      const { year, month, day } = hint;
      const valid =
        isInteger(year) && isInteger(month) && isInteger(day) && year >= 1 && year <= 9999
          ? parseDay(dayFromParts(year, month, day))
          : null;
      if (valid === null) return titleOnly(title);
      return withWhen(title, formatDay(valid, locale, { month: "short", day: "numeric" }));
    }
    default:
      return titleOnly(title);
  }
}
