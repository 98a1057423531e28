// A stored rule checked once, so the arithmetic never meets a missing or out-of-range field. What
// cannot be used counts as absent; a rule that cannot recur at all (unknown type, an interval
// outside 1–365) becomes null and yields no occurrence.

import { type Day, parseDay } from "../days.js";
import type { Ordinal, RecurrenceType, WeekdayTerm } from "./rule.js";

export type RelativeTerm = { ordinal: Ordinal; weekday: WeekdayTerm };

export interface NormalRule {
  type: RecurrenceType;
  interval: number;
  start: Day | null;
  /** The total number of occurrences, when the rule ends after a count. */
  endAfter: number | null;
  /** No occurrence after this day, when the rule ends by a date. */
  endBy: Day | null;
  /** 0 = Sunday … 6 = Saturday, ascending, no repeats; empty when none is usable. */
  weeklyDays: number[];
  monthly: { kind: "day"; day: number } | ({ kind: "relative" } & RelativeTerm) | null;
  yearlyMonth: number | null;
  yearly: { kind: "absolute"; day: number } | ({ kind: "relative" } & RelativeTerm) | null;
  occurrencesCompleted: number;
  lastOccurrence: Day | null;
}

const TYPES: readonly string[] = ["daily", "weekly", "monthly", "yearly"];
export const ORDINALS: readonly Ordinal[] = ["first", "second", "third", "fourth", "last"];
export const WEEKDAY_TERMS: readonly WeekdayTerm[] = [
  "sunday",
  "monday",
  "tuesday",
  "wednesday",
  "thursday",
  "friday",
  "saturday",
  "day",
  "weekday",
  "weekend_day",
];

function intIn(value: unknown, min: number, max: number): number | null {
  return typeof value === "number" && Number.isInteger(value) && value >= min && value <= max
    ? value
    : null;
}

function relativeTerm(ordinal: unknown, weekday: unknown): RelativeTerm | null {
  const o = ORDINALS.find((x) => x === ordinal);
  const w = WEEKDAY_TERMS.find((x) => x === weekday);
  return o && w ? { ordinal: o, weekday: w } : null;
}

export function normalizeRule(raw: unknown): NormalRule | null {
  if (typeof raw !== "object" || raw === null || Array.isArray(raw)) return null;
  const r = raw as Record<string, unknown>;
  if (typeof r.type !== "string" || !TYPES.includes(r.type)) return null;
  const type = r.type as RecurrenceType;

  // A missing interval is the editor's default of 1; a present but unusable one (0, 400, 1.5)
  // is not guessed at: such a rule does not recur.
  const interval = r.interval === undefined || r.interval === null ? 1 : intIn(r.interval, 1, 365);
  if (interval === null) return null;

  const weeklyDays = Array.isArray(r.weekly_days)
    ? [...new Set(r.weekly_days.filter((d) => intIn(d, 0, 6) !== null) as number[])].sort(
        (a, b) => a - b,
      )
    : [];

  let monthly: NormalRule["monthly"] = null;
  if (r.monthly_type === "relative") {
    const term = relativeTerm(r.monthly_ordinal, r.monthly_weekday);
    if (term) monthly = { kind: "relative", ...term };
  } else if (r.monthly_type === "day_of_month") {
    const day = intIn(r.monthly_day, 1, 31);
    if (day !== null) monthly = { kind: "day", day };
  }

  let yearly: NormalRule["yearly"] = null;
  if (r.yearly_type === "relative") {
    const term = relativeTerm(r.yearly_ordinal, r.yearly_weekday);
    if (term) yearly = { kind: "relative", ...term };
  } else if (r.yearly_type === "absolute") {
    const day = intIn(r.yearly_day, 1, 31);
    if (day !== null) yearly = { kind: "absolute", day };
  }

  return {
    type,
    interval,
    start: parseDay(r.start_date),
    endAfter: r.end_type === "after_occurrences" ? intIn(r.end_after_occurrences, 1, 999) : null,
    endBy: r.end_type === "by_date" ? parseDay(r.end_by_date) : null,
    weeklyDays,
    monthly,
    yearlyMonth: intIn(r.yearly_month, 1, 12),
    yearly,
    occurrencesCompleted: intIn(r.occurrences_completed, 0, Number.MAX_SAFE_INTEGER) ?? 0,
    lastOccurrence: parseDay(r.last_occurrence_date),
  };
}
