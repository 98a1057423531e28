// Turning the service's date matches into a task's dates: two matches may combine into a range,
// otherwise the first one alone gives a due date (and time) or a range.

import { addDays, dayFromParts, dayParts, daysInMonth, type Day } from "@quorvel/domain";
import type { DateMatch, MatchPoint } from "./parse-answer";

export interface EntryDates {
  dueDate: Day | null;
  /** HH:MM:SS */
  dueTime: string | null;
  rangeStart: Day | null;
  rangeEnd: Day | null;
}

export interface Combination {
  dates: EntryDates;
  /** The matched phrases that were used and are to leave the title. */
  bodies: string[];
}

export const NO_DATES: EntryDates = {
  dueDate: null,
  dueTime: null,
  rangeStart: null,
  rangeEnd: null,
};

const BETWEEN = /\bbetween\s+.+?\s+and\s+.+/iu;
const TIMED_GRAINS = ["hour", "minute", "second"];

const range = (rangeStart: Day | null, rangeEnd: Day | null): EntryDates => ({
  ...NO_DATES,
  rangeStart,
  rangeEnd,
});

/** The day before an exclusive interval end. */
const dayBefore = (point: MatchPoint | null) => (point?.date ? addDays(point.date, -1) : null);

/** The last day of the period of `grain` that starts on `start`. */
function periodEnd(start: Day, grain: string): Day {
  const { year, month } = dayParts(start);
  if (grain === "week") return addDays(start, 6);
  if (grain === "year") return dayFromParts(year, 12, 31);
  // A quarter ends with the second month after the start's month.
  const months = grain === "quarter" ? 2 : 0;
  const endYear = year + Math.floor((month - 1 + months) / 12);
  const endMonth = ((month - 1 + months) % 12) + 1;
  return dayFromParts(endYear, endMonth, daysInMonth(endYear, endMonth));
}

/** Two matches that make one range, or null. */
function combinePair(text: string, a: DateMatch, b: DateMatch): EntryDates | null {
  const between = BETWEEN.exec(text);
  if (between && a.value.type === "value" && b.value.type === "value") {
    const from = between.index;
    const to = from + between[0].length;
    const inside = (m: DateMatch) => m.start >= from && m.end <= to;
    if (inside(a) && inside(b)) {
      const [first, second] = a.start <= b.start ? [a.value, b.value] : [b.value, a.value];
      return range(first.date, second.date);
    }
  }
  if (a.value.type === "interval" && b.value.type === "interval") {
    const onlyFrom = (m: DateMatch) => m.value.type === "interval" && !!m.value.from && !m.value.to;
    const onlyTo = (m: DateMatch) => m.value.type === "interval" && !m.value.from && !!m.value.to;
    const starting = onlyFrom(a) && onlyTo(b) ? a : onlyFrom(b) && onlyTo(a) ? b : null;
    if (starting) {
      const ending = starting === a ? b : a;
      const from = starting.value.type === "interval" ? starting.value.from : null;
      const to = ending.value.type === "interval" ? ending.value.to : null;
      return range(from?.date ?? null, dayBefore(to));
    }
  }
  return null;
}

/** The dates of one match; `today` starts an interval that has no start. */
function single(match: DateMatch, today: Day): EntryDates {
  const { value } = match;
  if (value.type === "interval") {
    return range(value.from ? value.from.date : today, dayBefore(value.to));
  }
  if (!value.date) return NO_DATES;
  if (["week", "month", "quarter", "year"].includes(value.grain)) {
    return range(value.date, periodEnd(value.date, value.grain));
  }
  return {
    ...NO_DATES,
    dueDate: value.date,
    dueTime: TIMED_GRAINS.includes(value.grain) ? value.time : null,
  };
}

const hasDate = (dates: EntryDates) => !!(dates.dueDate || dates.rangeStart || dates.rangeEnd);

/** The dates the matches give the text, and the phrases used; null when they give no date. */
export function combineMatches(
  text: string,
  matches: readonly DateMatch[],
  today: Day,
): Combination | null {
  const [first, second] = matches;
  if (!first) return null;
  if (matches.length === 2 && second) {
    const pair = combinePair(text, first, second);
    if (pair) return hasDate(pair) ? { dates: pair, bodies: [first.body, second.body] } : null;
  }
  const dates = single(first, today);
  return hasDate(dates) ? { dates, bodies: [first.body] } : null;
}
