// The next occurrence of a rule strictly after a day, on a checked rule.

import {
  type Day,
  addDays,
  addMonths,
  addYears,
  dayFromParts,
  dayParts,
  daysInMonth,
  weekdayOf,
} from "../days.js";
import type { NormalRule, RelativeTerm } from "./normalize.js";

const NAMED_WEEKDAYS: Record<string, number> = {
  sunday: 0,
  monday: 1,
  tuesday: 2,
  wednesday: 3,
  thursday: 4,
  friday: 5,
  saturday: 6,
};

/** Whether a weekday (0 = Sunday) matches a weekday term: a named day, any day, Monday–Friday, or the weekend. */
export function weekdayMatches(term: RelativeTerm["weekday"], weekday: number): boolean {
  if (term === "day") return true;
  if (term === "weekday") return weekday >= 1 && weekday <= 5;
  if (term === "weekend_day") return weekday === 0 || weekday === 6;
  return NAMED_WEEKDAYS[term] === weekday;
}

/**
 * "The second Tuesday", "the last weekday" of a month: the nth matching day, capped at the last
 * match; the first of the month when nothing matches.
 */
export function relativeDay(year: number, month: number, term: RelativeTerm): Day {
  const first = dayFromParts(year, month, 1);
  const firstWeekday = weekdayOf(first);
  const matches: number[] = [];
  const length = daysInMonth(year, month);
  for (let date = 1; date <= length; date++) {
    if (weekdayMatches(term.weekday, (firstWeekday + date - 1) % 7)) matches.push(date);
  }
  if (matches.length === 0) return first;
  const index =
    term.ordinal === "last"
      ? matches.length - 1
      : Math.min(["first", "second", "third", "fourth"].indexOf(term.ordinal), matches.length - 1);
  return dayFromParts(year, month, matches[index] ?? 1);
}

function dayInMonth(year: number, month: number, date: number): Day {
  return dayFromParts(year, month, Math.min(date, daysInMonth(year, month)));
}

/** The last day the arithmetic goes to: past it, days no longer compare as strings. */
export const LAST_DAY: Day = "9999-12-31";

/** The next occurrence strictly after `d`; null past year 9999. */
export function nextOf(rule: NormalRule, d: Day): Day | null {
  const next = stepOnce(rule, d);
  return next !== null && inRange(next) ? next : null;
}

const inRange = (day: Day) => day.length === 10 && day <= LAST_DAY;

function stepOnce(rule: NormalRule, d: Day): Day | null {
  switch (rule.type) {
    case "daily":
      return addDays(d, rule.interval);
    case "weekly": {
      if (rule.weeklyDays.length === 0) return addDays(d, rule.interval * 7);
      const w = weekdayOf(d);
      const later = rule.weeklyDays.find((day) => day > w);
      if (later !== undefined) return addDays(d, later - w);
      const first = rule.weeklyDays[0] ?? 0;
      return addDays(d, 7 - w + first + (rule.interval - 1) * 7);
    }
    case "monthly": {
      const m = addMonths(d, rule.interval);
      if (!inRange(m)) return null;
      const { year, month } = dayParts(m);
      if (rule.monthly?.kind === "day") return dayInMonth(year, month, rule.monthly.day);
      if (rule.monthly?.kind === "relative") return relativeDay(year, month, rule.monthly);
      return m;
    }
    case "yearly": {
      let y = addYears(d, rule.interval);
      if (!inRange(y)) return null;
      if (rule.yearlyMonth !== null) y = dayFromParts(dayParts(y).year, rule.yearlyMonth, 1);
      const { year, month } = dayParts(y);
      if (rule.yearly?.kind === "absolute") return dayInMonth(year, month, rule.yearly.day);
      if (rule.yearly?.kind === "relative") return relativeDay(year, month, rule.yearly);
      return y;
    }
  }
}
