// The rows of the home stream: past due (when there is any), Today, then one row per day of the
// coming week that has later tasks. Labels are data (a translation key with an English default,
// or a day whose weekday name the screen writes in its language); the screen renders them.

import { addDays, type Day } from "../days.js";
import type { Sections } from "./sections.js";
import { dayField, type TaskRecord } from "./task.js";

/** Days after today that get rows of their own: up to and including today + 7. */
export const DAY_ROW_HORIZON = 7;

/** How many past-due tasks the collapsed past-due row shows. */
export const PAST_DUE_PREVIEW = 3;

export interface RowText {
  key: string;
  defaultValue: string;
  params?: Record<string, number | string>;
}

export type RowLabel =
  | ({ kind: "text" } & RowText)
  /** The full weekday name (EEEE) of `day`. */
  | { kind: "weekday"; day: Day };

export interface DayRow<T> {
  /** "quorvel", "today" or the row's day as yyyy-MM-dd. */
  key: string;
  kind: "pastDue" | "today" | "day";
  label: RowLabel;
  /** The day the row stands for (shown as EEE and MMM d); none for the past-due row. */
  day: Day | null;
  tasks: T[];
}

const text = (key: string, defaultValue: string): RowLabel => ({ kind: "text", key, defaultValue });

/** The day a later task is shown on: its due date, else the end of its range. */
const rowDayOf = (task: TaskRecord): Day | null =>
  dayField(task.due_date) ?? dayField(task.finish_between_end);

export function buildDayRows<T extends TaskRecord>(
  sections: Pick<Sections<T>, "quorvel" | "today" | "later" | "laterRecurring">,
  today: Day,
): DayRow<T>[] {
  const rows: DayRow<T>[] = [];
  if (sections.quorvel.length > 0) {
    rows.push({
      key: "quorvel",
      kind: "pastDue",
      label: text("tasks.rows.pastDue", "Quorvel"),
      day: null,
      tasks: sections.quorvel,
    });
  }
  rows.push({
    key: "today",
    kind: "today",
    label: text("tasks.rows.today", "Today"),
    day: today,
    tasks: sections.today,
  });

  const tomorrow = addDays(today, 1);
  const last = addDays(today, DAY_ROW_HORIZON);
  const byDay = new Map<Day, T[]>();
  for (const task of [...sections.later, ...sections.laterRecurring]) {
    const day = rowDayOf(task);
    if (day === null || day <= today || day > last) continue;
    const tasks = byDay.get(day);
    if (tasks) tasks.push(task);
    else byDay.set(day, [task]);
  }
  for (const day of [...byDay.keys()].sort()) {
    rows.push({
      key: day,
      kind: "day",
      label: day === tomorrow ? text("tasks.rows.tomorrow", "Tomorrow") : { kind: "weekday", day },
      day,
      tasks: byDay.get(day) ?? [],
    });
  }
  return rows;
}

export interface PastDueRowView<T> {
  tasks: T[];
  /** "Show {n} more →" while collapsed, "Show less ↑" while expanded; none for 3 or fewer. */
  toggle: RowText | null;
}

/** What the past-due row shows: its first 3 tasks until expanded. */
export function pastDueRowView<T>(tasks: readonly T[], expanded: boolean): PastDueRowView<T> {
  const hidden = tasks.length - PAST_DUE_PREVIEW;
  if (hidden <= 0) return { tasks: [...tasks], toggle: null };
  if (expanded) {
    return {
      tasks: [...tasks],
      toggle: { key: "tasks.rows.showLess", defaultValue: "Show less ↑" },
    };
  }
  return {
    tasks: tasks.slice(0, PAST_DUE_PREVIEW),
    toggle: {
      key: "tasks.rows.showMore",
      defaultValue: "Show {{count}} more →",
      params: { count: hidden },
    },
  };
}
