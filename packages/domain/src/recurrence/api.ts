// What the client and the service call: rules exactly as stored, checked here. None of these
// throws; a rule or day that cannot be used gives no occurrence.

import { type Day, addDays, parseDay } from "../days.js";
import { normalizeRule } from "./normalize.js";
import { nextOf } from "./next.js";
import {
  DEFAULT_WINDOW_LIMIT,
  firstOnOrAfter,
  occursOnDay,
  pastDueOn,
  previewFrom,
  windowOf,
} from "./occurrences.js";

/** The next occurrence strictly after `day` (the rule's end is not applied). */
export function nextOccurrence(rule: unknown, day: Day): Day | null {
  const r = normalizeRule(rule);
  const d = parseDay(day);
  return r && d ? nextOf(r, d) : null;
}

/** The first occurrence on or after `day`, from the start date (the rule's end is not applied). */
export function firstOccurrenceOnOrAfter(rule: unknown, day: Day): Day | null {
  const r = normalizeRule(rule);
  const d = parseDay(day);
  return r && d ? firstOnOrAfter(r, d) : null;
}

/** The occurrences from `first` to `last`, both included, at most `limit` (366 by default). */
export function occurrencesInWindow(
  rule: unknown,
  first: Day,
  last: Day,
  limit: number = DEFAULT_WINDOW_LIMIT,
): Day[] {
  const r = normalizeRule(rule);
  const f = parseDay(first);
  const l = parseDay(last);
  return r && f && l && f <= l ? windowOf(r, f, l, limit) : [];
}

/** Whether the rule occurs on `day`; without a start date, by its pattern alone. */
export function occursOn(rule: unknown, day: Day): boolean {
  const r = normalizeRule(rule);
  const d = parseDay(day);
  return r !== null && d !== null && occursOnDay(r, d);
}

/** Whether an occurrence was missed since the last completion or dismissal (see `pastDueOn`). */
export function isRecurringPastDue(rule: unknown, today: Day): boolean {
  const r = normalizeRule(rule);
  const d = parseDay(today);
  return r !== null && d !== null && pastDueOn(r, d);
}

/** Whether the template was already completed or dismissed for `today`. */
export function isDoneForToday(rule: unknown, today: Day): boolean {
  const r = normalizeRule(rule);
  return r !== null && parseDay(today) !== null && r.lastOccurrence === today;
}

/** The next five occurrences after the start date (or `today` without one), for the rule editor. */
export function previewOccurrences(rule: unknown, today: Day, count = 5): Day[] {
  const r = normalizeRule(rule);
  const from = r?.start ?? parseDay(today);
  return r && from ? previewFrom(r, from, count) : [];
}

/** How far a day-by-day pattern search looks: long enough for a 29 February. */
const PATTERN_SEARCH_DAYS = 366 * 8;

/**
 * The occurrence still open after `day` (usually the last completed one): the first occurrence
 * strictly after it that the rule's end allows, counting the occurrences already used up against
 * an "after n" end. Null when none is left. Kept by the service as `next_occurrence_date`.
 */
export function nextOpenOccurrence(rule: unknown, day: Day): Day | null {
  const r = normalizeRule(rule);
  const d = parseDay(day);
  if (!r || !d) return null;
  if (r.endAfter !== null && r.occurrencesCompleted >= r.endAfter) return null;
  let candidate: Day | null = null;
  if (r.start !== null) {
    candidate = firstOnOrAfter(r, r.start > d ? r.start : addDays(d, 1));
  } else {
    for (let i = 1; i <= PATTERN_SEARCH_DAYS && candidate === null; i++) {
      const c = addDays(d, i);
      if (occursOnDay(r, c)) candidate = c;
    }
  }
  if (candidate === null || (r.endBy !== null && candidate > r.endBy)) return null;
  return candidate;
}

/** Whether a stored rule is one that recurs at all (a known type and a usable interval). */
export function isRecurringRule(rule: unknown): boolean {
  return normalizeRule(rule) !== null;
}
