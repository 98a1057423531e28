// Occurrence arithmetic over checked rules. Every loop is bounded: a rule that would need more
// steps than its bound has no occurrence there.

import { type Day, addDays, addMonths, addYears, dayNumber, dayParts, weekdayOf } from "../days.js";
import type { NormalRule } from "./normalize.js";
import { nextOf } from "./next.js";

/** Steps from the anchor towards the first occurrence on or after a day. */
const FIRST_OCCURRENCE_STEPS = 100;
export const DEFAULT_WINDOW_LIMIT = 366;

/** The first occurrence on or after `from`, ignoring the rule's end; null without a start date. */
export function firstOnOrAfter(rule: NormalRule, from: Day): Day | null {
  const start = rule.start;
  if (start === null) return null;
  let anchor: Day;
  if (start >= from) {
    if (rule.type !== "weekly" || rule.weeklyDays.length === 0) return start;
    if (rule.weeklyDays.includes(weekdayOf(start))) return start;
    anchor = start;
  } else {
    const n = dayNumber(from) - dayNumber(start);
    if (rule.type === "daily") {
      const c = addDays(start, Math.floor(n / rule.interval) * rule.interval);
      return c < from ? addDays(c, rule.interval) : c;
    }
    // Start one period early: the occurrence that belongs to the anchor's period may come after
    // the anchor day itself, so stepping from an earlier anchor cannot skip it.
    const periodsBack = (whole: number) => Math.max(0, Math.floor(whole / rule.interval) - 1);
    if (rule.type === "weekly") {
      anchor = addDays(start, periodsBack(Math.floor(n / 7)) * rule.interval * 7);
    } else {
      const s = dayParts(start);
      const f = dayParts(from);
      anchor =
        rule.type === "monthly"
          ? addMonths(
              start,
              periodsBack((f.year - s.year) * 12 + f.month - s.month) * rule.interval,
            )
          : addYears(start, periodsBack(f.year - s.year) * rule.interval);
    }
  }
  let c: Day | null = anchor;
  for (let step = 0; step < FIRST_OCCURRENCE_STEPS && c !== null; step++) {
    c = nextOf(rule, c);
    if (c !== null && c >= from) return c;
  }
  return null;
}

/**
 * The occurrences in [from, last], at most `limit`, honouring the rule's end by date or by count.
 * The count is that of the rule's own occurrences from its start: every occurrence before `from`
 * has used one up, whether it was completed, dismissed or missed. The service's tally of completed
 * occurrences is not added on top, since those occurrences are among the ones counted here (adding
 * both would end an "after 3 times" rule after two completions).
 */
export function windowOf(rule: NormalRule, from: Day, last: Day, limit: number): Day[] {
  const start = rule.start;
  if (start === null || start > last || (rule.endBy !== null && rule.endBy < from)) return [];
  const max = Math.max(0, Math.min(Math.floor(limit), DEFAULT_WINDOW_LIMIT * 100));
  if (max === 0) return [];
  const endAfter = rule.endAfter;
  let count = 0;
  if (endAfter !== null) {
    // Bounded by the count itself: it reaches the limit (at most 999) or the walk reaches `from`.
    let c: Day | null = firstOnOrAfter(rule, start);
    while (c !== null && c < from && count < endAfter) {
      count++;
      c = nextOf(rule, c);
    }
    if (count >= endAfter) return [];
  }
  const first = firstOnOrAfter(rule, from);
  const pastEnd = (d: Day) => d > last || (rule.endBy !== null && d > rule.endBy);
  if (first === null || pastEnd(first)) return [];
  let position = count + 1;
  if (endAfter !== null && position > endAfter) return [];
  const out: Day[] = [first];
  let c: Day | null = first;
  while (out.length < max && (endAfter === null || position < endAfter)) {
    c = nextOf(rule, c);
    if (c === null || pastEnd(c)) break;
    out.push(c);
    position++;
  }
  return out;
}

/** The rule's pattern alone, for a rule without a start date. */
export function matchesPattern(rule: NormalRule, day: Day): boolean {
  switch (rule.type) {
    case "daily":
      return true;
    case "weekly":
      return rule.weeklyDays.includes(weekdayOf(day));
    case "monthly":
      return rule.monthly?.kind === "day" && dayParts(day).day === rule.monthly.day;
    case "yearly": {
      const { month, day: date } = dayParts(day);
      return (
        rule.yearly?.kind === "absolute" && rule.yearlyMonth === month && rule.yearly.day === date
      );
    }
  }
}

export function occursOnDay(rule: NormalRule, day: Day): boolean {
  if (rule.start === null) return matchesPattern(rule, day);
  return windowOf(rule, day, day, 1).length > 0;
}

/**
 * A missed occurrence: the rule does not occur today, it was completed or dismissed before today,
 * and an occurrence fell between the day after that (or the start, if later) and yesterday.
 * `occursToday`, when the caller already knows it, spares asking again.
 */
export function pastDueOn(rule: NormalRule, today: Day, occursToday?: boolean): boolean {
  const last = rule.lastOccurrence;
  if (last === null || last >= today || (occursToday ?? occursOnDay(rule, today))) return false;
  const dayAfter = addDays(last, 1);
  const from = rule.start !== null && rule.start > dayAfter ? rule.start : dayAfter;
  const yesterday = addDays(today, -1);
  if (from > yesterday) return false;
  return windowOf(rule, from, yesterday, 1).length > 0;
}

/** Up to `count` occurrences after `from` (not `from` itself), honouring the rule's end. */
export function previewFrom(rule: NormalRule, from: Day, count: number): Day[] {
  const out: Day[] = [];
  let c: Day | null = from;
  for (let step = 0; step < 1000 && out.length < count; step++) {
    if (rule.endAfter !== null && out.length + rule.occurrencesCompleted >= rule.endAfter) break;
    c = nextOf(rule, c);
    if (c === null || (rule.endBy !== null && c > rule.endBy)) break;
    out.push(c);
  }
  return out;
}
