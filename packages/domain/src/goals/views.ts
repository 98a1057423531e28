// The small progress views every screen draws, as plain models with their texts as messages.
// `now` is an instant (its local day is today) or the day itself.

import {
  dayParts,
  daysBetween,
  localDayOf,
  localMidnight,
  parseDay,
  weekdayOf,
  type Day,
} from "../days.js";
import type { MessageDescriptor, MessageValue } from "../recurrence/describe.js";
import { instantOf } from "./clock.js";
import { goalDisplayKind, goalEndDate, singleCondition } from "./display.js";
import { isRecord } from "./read.js";
import type { WeekStart } from "./types.js";

const message = (
  key: string,
  defaultValue: string,
  values?: Record<string, MessageValue>,
): MessageDescriptor => (values ? { key, defaultValue, values } : { key, defaultValue });

const number = (value: unknown): number =>
  typeof value === "number" && Number.isFinite(value) ? value : 0;

/** A percentage clamped to 0–100; a non-number is 0. */
export const clampPercent = (value: unknown): number => Math.max(0, Math.min(number(value), 100));

const todayOf = (now: Date | Day): Day =>
  typeof now === "string" ? (parseDay(now) ?? localDayOf(new Date())) : localDayOf(now);

const percentMessage = (pct: number) =>
  message("goals.percent", "{{pct}}%", { pct: Math.round(pct) });

// ---- habit

export type HabitCellState = "future" | "today_done" | "today_pending" | "done" | "missed";

export interface HabitModel {
  cells: { state: HabitCellState; count: number; letter: MessageDescriptor }[];
  todayIndex: number;
  count: number;
  target: number;
  met: boolean;
  caption: MessageDescriptor;
}

const LETTERS = ["S", "M", "T", "W", "T", "F", "S"]; // Sunday first
const WEEKDAY_KEYS = ["sun", "mon", "tue", "wed", "thu", "fri", "sat"];

/** Position of today in a week that starts on the user's week start (0–6). */
export function weekIndex(today: Day, weekStart: WeekStart): number {
  return (weekdayOf(today) - (weekStart === "sunday" ? 0 : 1) + 7) % 7;
}

export function habitModel(
  goal: unknown,
  now: Date | Day,
  weekStart: WeekStart = "monday",
): HabitModel {
  const result = singleCondition(goal)?.result ?? null;
  const daily = result && Array.isArray(result.daily_counts) ? result.daily_counts : [];
  const todayIndex = weekIndex(todayOf(now), weekStart);
  const first = weekStart === "sunday" ? 0 : 1;
  const cells = Array.from({ length: 7 }, (_, i) => {
    const count = number(daily[i]);
    const state: HabitCellState =
      i > todayIndex
        ? "future"
        : i === todayIndex
          ? count >= 1
            ? "today_done"
            : "today_pending"
          : count >= 1
            ? "done"
            : "missed";
    const weekday = (first + i) % 7;
    const letter = message(
      `goals.dayLetter.${WEEKDAY_KEYS[weekday] ?? "mon"}`,
      LETTERS[weekday] ?? "M",
    );
    return { state, count, letter };
  });
  const count = number(result?.actual);
  const target = number(result?.target);
  const met = result?.met === true;
  const caption = met
    ? message("goals.habitTargetMet", "Target met — {{count}} this week", { count })
    : message("goals.habitProgress", "{{count}} of {{target}} this week", { count, target });
  return { cells, todayIndex, count, target, met, caption };
}

/** The goal is a habit and today's cell holds at least one finished item. */
export function isHabitDoneToday(
  goal: unknown,
  now: Date | Day,
  weekStart: WeekStart = "monday",
): boolean {
  if (goalDisplayKind(goal) !== "habit") return false;
  const result = singleCondition(goal)?.result ?? null;
  if (!result || !Array.isArray(result.daily_counts)) return false;
  return number(result.daily_counts[weekIndex(todayOf(now), weekStart)]) >= 1;
}

// ---- countdown

export interface CountdownModel {
  endDate: Day | null;
  daysLeft: number;
  label: MessageDescriptor;
  compactLabel: MessageDescriptor;
  /** "Jun 1, 2026"; null without an end date. */
  dateLabel: MessageDescriptor | null;
}

const MONTHS_SHORT = [
  "Jan",
  "Feb",
  "Mar",
  "Apr",
  "May",
  "Jun",
  "Jul",
  "Aug",
  "Sep",
  "Oct",
  "Nov",
  "Dec",
];

export function eventDateLabel(day: Day): MessageDescriptor {
  const { year, month, day: date } = dayParts(day);
  return message("goals.eventDate", "{{month}} {{day}}, {{year}}", {
    month: message(`goals.monthShort.${month}`, MONTHS_SHORT[month - 1] ?? "Jan"),
    day: date,
    year,
  });
}

/** "{n} days left" and its compact form, shared by the countdown and the time-bound views. */
function daysLeftLabels(n: number): { label: MessageDescriptor; compactLabel: MessageDescriptor } {
  return {
    label:
      n === 1
        ? message("goals.countdown.dayLeft", "1 day left")
        : message("goals.countdown.daysLeft", "{{n}} days left", { n }),
    compactLabel: message("goals.countdown.compactLeft", "{{n}}d left", { n }),
  };
}

export function countdownModel(goal: unknown, now: Date | Day): CountdownModel {
  const endDate = goalEndDate(goal);
  const daysLeft = endDate === null ? 0 : daysBetween(todayOf(now), endDate);
  const n = Math.abs(daysLeft);
  let label: MessageDescriptor;
  let compactLabel: MessageDescriptor;
  if (daysLeft < 0) {
    label =
      n === 1
        ? message("goals.countdown.dayAgo", "1 day ago")
        : message("goals.countdown.daysAgo", "{{n}} days ago", { n });
    compactLabel = message("goals.countdown.compactAgo", "{{n}}d ago", { n });
  } else if (daysLeft === 0) {
    label = message("goals.countdown.today", "Today");
    compactLabel = message("goals.countdown.compactToday", "today");
  } else {
    ({ label, compactLabel } = daysLeftLabels(n));
  }
  return {
    endDate,
    daysLeft,
    label,
    compactLabel,
    dateLabel: endDate ? eventDateLabel(endDate) : null,
  };
}

// ---- time-bound

export type BarColour = "success" | "danger" | "primary";

export interface TimeBoundModel {
  done: number;
  total: number;
  met: boolean;
  /** The bar: progress, or elapsed time when nothing is counted yet. */
  barPercent: number;
  showsElapsed: boolean;
  daysLeft: number;
  danger: boolean;
  colour: BarColour;
  label: MessageDescriptor;
  compactLabel: MessageDescriptor;
  caption: MessageDescriptor;
}

export function timeBoundModel(goal: unknown, now: Date | Day): TimeBoundModel {
  const record = isRecord(goal) ? goal : {};
  const result = singleCondition(goal)?.result ?? null;
  const done = number(result?.actual);
  const total = number(result?.target);
  const progress = clampPercent(record.progress_pct);
  const met = number(record.progress_pct) >= 100;
  const endDate = goalEndDate(goal);
  const today = todayOf(now);
  const daysLeft = endDate === null ? 0 : daysBetween(today, endDate);
  let barPercent = progress;
  let showsElapsed = false;
  const created = instantOf(record.created_at);
  if (total === 0 && endDate !== null && created !== null) {
    const end = localMidnight(endDate).getTime();
    const current = typeof now === "string" ? localMidnight(today).getTime() : now.getTime();
    barPercent = end <= created ? 100 : clampPercent(((current - created) / (end - created)) * 100);
    showsElapsed = true;
  }
  const danger = !met && daysLeft <= 3;
  const n = Math.abs(daysLeft);
  let label: MessageDescriptor;
  let compactLabel: MessageDescriptor;
  if (met) {
    label = message("goals.timeBound.complete", "Complete");
    compactLabel = message("goals.timeBound.compactDone", "done");
  } else if (daysLeft < 0) {
    label =
      n === 1
        ? message("goals.timeBound.overdueDay", "Quorvel by 1 day")
        : message("goals.timeBound.overdueDays", "Quorvel by {{n}} days", { n });
    compactLabel = message("goals.timeBound.compactOver", "{{n}}d over", { n });
  } else if (daysLeft === 0) {
    label = message("goals.timeBound.dueToday", "Due today");
    compactLabel = message("goals.countdown.compactToday", "today");
  } else {
    ({ label, compactLabel } = daysLeftLabels(n));
  }
  const caption =
    total > 0
      ? message("goals.itemsDone", "{{done}} of {{total}} items done", { done, total })
      : percentMessage(progress);
  const colour: BarColour = met ? "success" : danger ? "danger" : "primary";
  return {
    done,
    total,
    met,
    barPercent,
    showsElapsed,
    daysLeft,
    danger,
    colour,
    label,
    compactLabel,
    caption,
  };
}

// ---- skill

export interface SkillModel {
  total: number;
  thisWeek: number;
  target: number;
  hasTarget: boolean;
  /** With a target: min(total / target, 100 %). */
  barPercent: number;
  colour: BarColour;
  caption: MessageDescriptor;
  compactLabel: MessageDescriptor;
}

export function skillModel(goal: unknown): SkillModel {
  const single = singleCondition(goal);
  const result = single?.result ?? null;
  const condition = single?.condition ?? null;
  const total = number(result?.actual);
  const weekly = result?.weekly_count;
  const thisWeek =
    typeof weekly === "number" && Number.isFinite(weekly)
      ? weekly
      : condition?.period === "week"
        ? total
        : 0;
  const target = condition?.hasTargetCount ? condition.target : 0;
  const hasTarget = target > 0 && condition?.type !== "all_items_finished";
  const barPercent = hasTarget ? Math.min((total / target) * 100, 100) : 0;
  const caption = hasTarget
    ? message("goals.itemsDone", "{{done}} of {{total}} items done", { done: total, total: target })
    : message("goals.skillSummary", "{{items}} · {{weekly}}", {
        items: message("goals.skillItems", "{{count}} items", { count: total }),
        weekly: message("goals.skillWeekly", "{{count}} this week", { count: thisWeek }),
      });
  const compactLabel =
    total === 1
      ? message("goals.skillItemLabel", "item")
      : message("goals.skillItemsLabel", "items");
  return {
    total,
    thisWeek,
    target,
    hasTarget,
    barPercent,
    colour: hasTarget && barPercent >= 100 ? "success" : "primary",
    caption,
    compactLabel,
  };
}

// ---- plain

export interface PlainModel {
  barPercent: number;
  caption: MessageDescriptor;
}

export function plainModel(goal: unknown): PlainModel {
  const pct = clampPercent(isRecord(goal) ? goal.progress_pct : 0);
  return { barPercent: pct, caption: percentMessage(pct) };
}
