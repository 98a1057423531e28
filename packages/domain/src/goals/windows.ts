// The period windows conditions count in: first and last day, both inclusive.

import {
  addDays,
  addMonths,
  dayFromParts,
  dayParts,
  daysInMonth,
  weekdayOf,
  type Day,
} from "../days.js";
import type { PeriodType, WeekStart } from "./types.js";

/** Longer windows reach before the calendar's first years; no goal asks for them. */
export const MAX_INTERVAL = 10_000;

export interface DayWindow {
  start: Day;
  end: Day;
}

/** The first day of the week holding `today`. */
export function weekStartOf(today: Day, weekStart: WeekStart): Day {
  const first = weekStart === "sunday" ? 0 : 1;
  return addDays(today, -((weekdayOf(today) - first + 7) % 7));
}

/** The window of a period of `interval` units ending with the current one. */
export function periodWindow(
  period: PeriodType | string,
  interval: number,
  today: Day,
  weekStart: WeekStart,
): DayWindow {
  const n = Number.isFinite(interval)
    ? Math.min(MAX_INTERVAL, Math.max(1, Math.floor(interval)))
    : 1;
  switch (period) {
    case "day":
      return { start: addDays(today, -(n - 1)), end: today };
    case "week": {
      const first = weekStartOf(today, weekStart);
      return { start: addDays(first, -7 * (n - 1)), end: addDays(first, 6) };
    }
    case "month": {
      const { year, month } = dayParts(today);
      const firstOfMonth = dayFromParts(year, month, 1);
      return {
        start: addMonths(firstOfMonth, -(n - 1)),
        end: dayFromParts(year, month, daysInMonth(year, month)),
      };
    }
    default: {
      const { year } = dayParts(today);
      return { start: dayFromParts(year, 1, 1), end: dayFromParts(year, 12, 31) };
    }
  }
}

/** The current one-week window. */
export const currentWeek = (today: Day, weekStart: WeekStart): DayWindow =>
  periodWindow("week", 1, today, weekStart);
