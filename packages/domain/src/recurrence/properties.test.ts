// Properties over random rules: the window arithmetic (anchors, stepping, ends) agrees with a
// plain day-by-day walk that tests each day against what the rule means, and `next` always moves on.

import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { addDays, dayFromNumber, dayNumber, daysInMonth, type Day } from "../days.js";
import {
  isDoneForToday,
  isRecurringPastDue,
  nextOccurrence,
  occurrencesInWindow,
  occursOn,
  rulesCheckedOnce,
} from "./api.js";

const ORDINALS = ["first", "second", "third", "fourth", "last"] as const;
const TERMS = [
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
] as const;

// Kept apart from the module under test: Date's own UTC calendar, no day numbers.
const parts = (d: Day) => {
  const date = new Date(`${d}T00:00:00Z`);
  return {
    y: date.getUTCFullYear(),
    m: date.getUTCMonth() + 1,
    d: date.getUTCDate(),
    w: date.getUTCDay(),
  };
};

function termMatches(term: string, w: number): boolean {
  if (term === "day") return true;
  if (term === "weekday") return w !== 0 && w !== 6;
  if (term === "weekend_day") return w === 0 || w === 6;
  return TERMS.indexOf(term as (typeof TERMS)[number]) === w;
}

/** The date (1–31) of the relative day in a month. */
function relativeDate(y: number, m: number, ordinal: string, term: string): number {
  const matches: number[] = [];
  for (let date = 1; date <= daysInMonth(y, m); date++) {
    if (termMatches(term, new Date(Date.UTC(y, m - 1, date)).getUTCDay())) matches.push(date);
  }
  if (matches.length === 0) return 1;
  const wanted = ordinal === "last" ? matches.length : ORDINALS.indexOf(ordinal as "first") + 1;
  return matches[Math.min(wanted, matches.length) - 1] ?? 1;
}

type Rule = Record<string, unknown> & { type: string; interval: number; start_date: Day };

/**
 * Whether `day` is an occurrence of the rule, its end aside. The start is always one, except for a
 * weekly rule whose start is not a listed weekday; after it, a day in the rule's period (every
 * interval-th day, Sunday-based week, month or year counted from the start's) that matches the
 * pattern.
 */
function matches(rule: Rule, day: Day): boolean {
  const s = parts(rule.start_date);
  const d = parts(day);
  const i = rule.interval;
  if (day < rule.start_date) return false;
  const weekly = rule.weekly_days as number[] | undefined;
  if (day === rule.start_date)
    return rule.type !== "weekly" || !weekly?.length || weekly.includes(s.w);
  const elapsedDays = Math.round(
    (Date.UTC(d.y, d.m - 1, d.d) - Date.UTC(s.y, s.m - 1, s.d)) / 86_400_000,
  );
  switch (rule.type) {
    case "daily":
      return elapsedDays % i === 0;
    case "weekly": {
      if (!weekly?.length) return elapsedDays % (7 * i) === 0;
      const weeks = Math.round((elapsedDays + s.w - d.w) / 7);
      return weekly.includes(d.w) && weeks % i === 0;
    }
    case "monthly": {
      const months = (d.y - s.y) * 12 + d.m - s.m;
      if (months < 1 || months % i !== 0) return false;
      if (rule.monthly_type === "day_of_month")
        return d.d === Math.min(rule.monthly_day as number, daysInMonth(d.y, d.m));
      if (rule.monthly_type === "relative")
        return (
          d.d ===
          relativeDate(d.y, d.m, rule.monthly_ordinal as string, rule.monthly_weekday as string)
        );
      return d.d === s.d; // generated only with a start day that every month has
    }
    default: {
      const years = d.y - s.y;
      if (years < 1 || years % i !== 0 || d.m !== rule.yearly_month) return false;
      if (rule.yearly_type === "absolute")
        return d.d === Math.min(rule.yearly_day as number, daysInMonth(d.y, d.m));
      return (
        d.d === relativeDate(d.y, d.m, rule.yearly_ordinal as string, rule.yearly_weekday as string)
      );
    }
  }
}

/** The window by walking every day from the start, applying the end as its meaning says. */
function walk(rule: Rule, first: Day, last: Day, limit: number): Day[] {
  const out: Day[] = [];
  let position = 0;
  for (let day = rule.start_date; day <= last && out.length < limit; day = addDays(day, 1)) {
    if (!matches(rule, day)) continue;
    if (rule.end_type === "by_date" && day > (rule.end_by_date as Day)) break;
    position++;
    if (rule.end_type === "after_occurrences" && position > (rule.end_after_occurrences as number))
      break;
    if (day >= first) out.push(day);
  }
  return out;
}

const day = (from: string, to: string) =>
  fc.integer({ min: dayNumber(from), max: dayNumber(to) }).map(dayFromNumber);
const ordinal = fc.constantFrom(...ORDINALS);
const term = fc.constantFrom(...TERMS);

const pattern = fc.oneof(
  fc.record({ type: fc.constant("daily"), interval: fc.integer({ min: 1, max: 12 }) }),
  fc.record({
    type: fc.constant("weekly"),
    interval: fc.integer({ min: 1, max: 5 }),
    weekly_days: fc.uniqueArray(fc.integer({ min: 0, max: 6 }), { maxLength: 7 }),
  }),
  fc.record({
    type: fc.constant("monthly"),
    interval: fc.integer({ min: 1, max: 14 }),
    monthly_type: fc.constant("day_of_month"),
    monthly_day: fc.integer({ min: 1, max: 31 }),
  }),
  fc.record({
    type: fc.constant("monthly"),
    interval: fc.integer({ min: 1, max: 6 }),
    monthly_type: fc.constant("relative"),
    monthly_ordinal: ordinal,
    monthly_weekday: term,
  }),
  fc.record({
    type: fc.constant("yearly"),
    interval: fc.integer({ min: 1, max: 3 }),
    yearly_type: fc.constant("absolute"),
    yearly_month: fc.integer({ min: 1, max: 12 }),
    yearly_day: fc.integer({ min: 1, max: 31 }),
  }),
  fc.record({
    type: fc.constant("yearly"),
    interval: fc.integer({ min: 1, max: 3 }),
    yearly_type: fc.constant("relative"),
    yearly_month: fc.integer({ min: 1, max: 12 }),
    yearly_ordinal: ordinal,
    yearly_weekday: term,
  }),
);

// A monthly rule without a type keeps the start's date; a start on the 29th to 31st would
// drift through short months, which only a rule no editor builds can ask for.
const plainMonthly = fc.record({
  type: fc.constant("monthly"),
  interval: fc.integer({ min: 1, max: 6 }),
  start_date: day("2024-01-01", "2027-12-31").filter((d) => Number(d.slice(8)) <= 28),
});

const end = fc.oneof(
  fc.constant({ end_type: "never" }),
  fc.record({ end_type: fc.constant("by_date"), end_offset: fc.integer({ min: -30, max: 900 }) }),
  fc.record({
    end_type: fc.constant("after_occurrences"),
    end_after_occurrences: fc.integer({ min: 1, max: 40 }),
    occurrences_completed: fc.integer({ min: 0, max: 5 }),
  }),
);

const scenario = fc
  .record({
    pattern: fc.oneof(
      fc.tuple(pattern, day("2024-01-01", "2027-12-31")).map(([p, s]) => ({ ...p, start_date: s })),
      plainMonthly,
    ),
    end,
    firstOffset: fc.integer({ min: -60, max: 900 }),
    length: fc.integer({ min: 0, max: 400 }),
    limit: fc.integer({ min: 1, max: 400 }),
  })
  .map(({ pattern: p, end: e, firstOffset, length, limit }) => {
    const { end_offset, ...endFields } = e as Record<string, unknown> & { end_offset?: number };
    const rule = { ...p, ...endFields } as Rule;
    if (end_offset !== undefined) rule.end_by_date = addDays(rule.start_date, end_offset);
    const first = addDays(rule.start_date, firstOffset);
    return { rule, first, last: addDays(first, length), limit };
  });

describe("recurrence properties", () => {
  it("occurrences in a window agree with a day-by-day walk", () => {
    fc.assert(
      fc.property(scenario, ({ rule, first, last, limit }) => {
        expect(occurrencesInWindow(rule, first, last, limit)).toEqual(
          walk(rule, first, last, limit),
        );
      }),
      { numRuns: 400 },
    );
  });

  it("the next occurrence is always after the day", () => {
    const anyRule = fc.record(
      {
        type: fc.constantFrom("daily", "weekly", "monthly", "yearly"),
        interval: fc.integer({ min: 1, max: 365 }),
        weekly_days: fc.array(fc.integer({ min: -1, max: 9 }), { maxLength: 8 }),
        monthly_type: fc.constantFrom("day_of_month", "relative", "other"),
        monthly_day: fc.integer({ min: 0, max: 33 }),
        monthly_ordinal: ordinal,
        monthly_weekday: term,
        yearly_type: fc.constantFrom("absolute", "relative", "other"),
        yearly_month: fc.integer({ min: 0, max: 13 }),
        yearly_day: fc.integer({ min: 0, max: 33 }),
        yearly_ordinal: ordinal,
        yearly_weekday: term,
      },
      { requiredKeys: ["type", "interval"] },
    );
    fc.assert(
      fc.property(anyRule, day("0001-01-01", "9999-12-31"), (rule, d) => {
        const next = nextOccurrence(rule, d);
        if (d < "9000-01-01") expect(next).not.toBeNull();
        if (next !== null) expect(next > d).toBe(true);
      }),
      { numRuns: 2000 },
    );
  });

  it("rules checked once per rebuild answer as the plain questions, day after day", () => {
    const withLast = fc
      .tuple(scenario, fc.option(fc.integer({ min: -40, max: 40 })))
      .map(([{ rule, first }, lastOffset]) => ({
        rule:
          lastOffset === null
            ? rule
            : { ...rule, last_occurrence_date: addDays(first, lastOffset) },
        first,
      }));
    fc.assert(
      fc.property(fc.array(withLast, { minLength: 1, maxLength: 6 }), (cases) => {
        const once = rulesCheckedOnce();
        // The same rule objects asked about on several days, in a mixed order.
        for (const offset of [0, 1, 0, 30]) {
          for (const { rule, first } of cases) {
            const d = addDays(first, offset);
            expect(once.isRecurringPastDue(rule, d)).toBe(isRecurringPastDue(rule, d));
            expect(once.occursOn(rule, d)).toBe(occursOn(rule, d));
            expect(once.isDoneForToday(rule, d)).toBe(isDoneForToday(rule, d));
          }
        }
      }),
      { numRuns: 300 },
    );
  });
});
