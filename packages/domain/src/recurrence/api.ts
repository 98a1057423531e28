// What the client and the service call: rules exactly as stored, checked here. None of these
// throws; a rule or day that cannot be used gives no occurrence.

import { type Day, addDays, parseDay } from "../days.js";
import { normalizeRule, type NormalRule } from "./normalize.js";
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
const LAST_DAY = "9999-12-31";

/**
 * The occurrence still open after `day` (usually the last completed one): the first occurrence
 * strictly after it that the rule's end allows (an "after n" end counts the rule's occurrences from
 * its start). Null when none is left. Kept by the service as `next_occurrence_date`.
 */
export function nextOpenOccurrence(rule: unknown, day: Day): Day | null {
  const r = normalizeRule(rule);
  const d = parseDay(day);
  if (!r || !d) return null;
  if (r.start !== null) {
    // The rule's own calendar, with its end by date or by count.
    return windowOf(r, r.start > d ? r.start : addDays(d, 1), LAST_DAY, 1)[0] ?? null;
  }
  // A bare pattern has no start to count from: the tally of used occurrences is its only count.
  if (r.endAfter !== null && r.occurrencesCompleted >= r.endAfter) return null;
  let candidate: Day | null = null;
  for (let i = 1; i <= PATTERN_SEARCH_DAYS && candidate === null; i++) {
    const c = addDays(d, i);
    if (occursOnDay(r, c)) candidate = c;
  }
  if (candidate === null || (r.endBy !== null && candidate > r.endBy)) return null;
  return candidate;
}

/** Whether a stored rule is one that recurs at all (a known type and a usable interval). */
export function isRecurringRule(rule: unknown): boolean {
  return normalizeRule(rule) !== null;
}

/**
 * The section builder's three questions over rules that are each checked once: one set per
 * rebuild of the list, which asks up to three questions of every recurring task. A rule is
 * remembered by identity, so the set must not outlive the records it was asked about.
 */
export function rulesCheckedOnce(): {
  occursOn(rule: unknown, day: Day): boolean;
  isRecurringPastDue(rule: unknown, today: Day): boolean;
  isDoneForToday(rule: unknown, today: Day): boolean;
} {
  const checked = new Map<unknown, NormalRule | null>();
  const normal = (rule: unknown): NormalRule | null => {
    let r = checked.get(rule);
    if (r === undefined) {
      r = normalizeRule(rule);
      checked.set(rule, r);
    }
    return r;
  };
  let lastDay: Day | null = null;
  let lastParsed: Day | null = null;
  const parsed = (day: Day): Day | null => {
    if (day !== lastDay) {
      lastDay = day;
      lastParsed = parseDay(day);
    }
    return lastParsed;
  };
  // Whether each rule occurs on the last day asked about.
  const occurs = new Map<NormalRule, boolean>();
  let occursDay: Day | null = null;
  const occursOnParsed = (r: NormalRule, d: Day): boolean => {
    if (d !== occursDay) {
      occurs.clear();
      occursDay = d;
    }
    let answer = occurs.get(r);
    if (answer === undefined) {
      answer = occursOnDay(r, d);
      occurs.set(r, answer);
    }
    return answer;
  };
  return {
    occursOn(rule, day) {
      const r = normal(rule);
      const d = parsed(day);
      return r !== null && d !== null && occursOnParsed(r, d);
    },
    isRecurringPastDue(rule, today) {
      const r = normal(rule);
      const d = parsed(today);
      return r !== null && d !== null && pastDueOn(r, d, occursOnParsed(r, d));
    },
    isDoneForToday(rule, today) {
      const r = normal(rule);
      return r !== null && parsed(today) !== null && r.lastOccurrence === today;
    },
  };
}
