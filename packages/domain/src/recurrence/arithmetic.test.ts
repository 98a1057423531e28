// Occurrence arithmetic as tables. Runs under several time zones (scripts/test sets TZ); nothing
// here may depend on the zone, leap days and month ends included.

import { describe, expect, it } from "vitest";
import {
  firstOccurrenceOnOrAfter,
  isDoneForToday,
  isRecurringPastDue,
  nextOccurrence,
  nextOpenOccurrence,
  occurrencesInWindow,
  occursOn,
  previewOccurrences,
} from "./api.js";
import { relativeDay } from "./next.js";

const monthlyOnDay = (day: number, start: string) => ({
  type: "monthly",
  interval: 1,
  start_date: start,
  end_type: "never",
  monthly_type: "day_of_month",
  monthly_day: day,
});

describe("next occurrence", () => {
  it.each([
    ["daily every 3", { type: "daily", interval: 3 }, "2024-02-27", "2024-03-01"],
    ["weekly, no days, every 2", { type: "weekly", interval: 2 }, "2026-01-01", "2026-01-15"],
    // Biweekly Monday and Thursday from a Thursday: the Monday of the week after next.
    [
      "weekly Mon+Thu every 2",
      { type: "weekly", interval: 2, weekly_days: [4, 1] },
      "2026-01-01",
      "2026-01-12",
    ],
    [
      "weekly Mon+Thu every 2, from Mon",
      { type: "weekly", interval: 2, weekly_days: [1, 4] },
      "2026-01-12",
      "2026-01-15",
    ],
    [
      "weekly Sun every 1, from Sat",
      { type: "weekly", interval: 1, weekly_days: [0] },
      "2026-01-31",
      "2026-02-01",
    ],
    [
      "monthly day 31, January to leap February",
      monthlyOnDay(31, "2024-01-31"),
      "2024-01-31",
      "2024-02-29",
    ],
    [
      "monthly day 31, January to February",
      monthlyOnDay(31, "2023-01-31"),
      "2023-01-31",
      "2023-02-28",
    ],
    [
      "monthly day 31, February back to 31",
      monthlyOnDay(31, "2024-01-31"),
      "2024-02-29",
      "2024-03-31",
    ],
    [
      "monthly, no type, keeps a clamped day",
      { type: "monthly", interval: 1 },
      "2024-01-31",
      "2024-02-29",
    ],
    [
      "monthly, last weekday, January 2026 ends on a Saturday",
      {
        type: "monthly",
        interval: 1,
        monthly_type: "relative",
        monthly_ordinal: "last",
        monthly_weekday: "weekday",
      },
      "2025-12-15",
      "2026-01-30",
    ],
    [
      "every 3 months on the second Tuesday",
      {
        type: "monthly",
        interval: 3,
        monthly_type: "relative",
        monthly_ordinal: "second",
        monthly_weekday: "tuesday",
      },
      "2025-11-20",
      "2026-02-10",
    ],
    [
      "yearly on February 29, in a common year",
      { type: "yearly", interval: 1, yearly_type: "absolute", yearly_month: 2, yearly_day: 29 },
      "2024-02-29",
      "2025-02-28",
    ],
    [
      "yearly on February 29, back in a leap year",
      { type: "yearly", interval: 1, yearly_type: "absolute", yearly_month: 2, yearly_day: 29 },
      "2027-02-28",
      "2028-02-29",
    ],
    [
      "yearly on the last Sunday of March",
      {
        type: "yearly",
        interval: 1,
        yearly_type: "relative",
        yearly_month: 3,
        yearly_ordinal: "last",
        yearly_weekday: "sunday",
      },
      "2025-06-01",
      "2026-03-29",
    ],
    [
      "yearly with a month only: its first",
      { type: "yearly", interval: 2, yearly_month: 7 },
      "2024-10-10",
      "2026-07-01",
    ],
  ])("%s: after %j %s comes %s", (_name, rule, day, expected) => {
    expect(nextOccurrence(rule, day as string)).toBe(expected);
  });

  it.each([
    [2026, 1, "last", "weekday", "2026-01-30"], // January ends on a Saturday
    [2026, 1, "last", "weekend_day", "2026-01-31"],
    [2026, 8, "first", "weekday", "2026-08-03"], // August starts on a Saturday
    [2026, 8, "first", "weekend_day", "2026-08-01"],
    [2026, 2, "fourth", "day", "2026-02-04"],
    [2026, 2, "last", "day", "2026-02-28"],
    [2024, 2, "last", "thursday", "2024-02-29"],
    [2026, 3, "fourth", "sunday", "2026-03-22"],
    [2026, 3, "second", "monday", "2026-03-09"],
  ] as const)("%i-%i: the %s %s is %s", (year, month, ordinal, weekday, expected) => {
    expect(relativeDay(year, month, { ordinal, weekday })).toBe(expected);
  });
});

describe("first occurrence on or after a day", () => {
  it.each([
    [
      "daily every 3 from Mar 1, on Mar 5",
      { type: "daily", interval: 3, start_date: "2026-03-01" },
      "2026-03-05",
      "2026-03-07",
    ],
    [
      "daily every 3 from Mar 1, on Mar 7",
      { type: "daily", interval: 3, start_date: "2026-03-01" },
      "2026-03-07",
      "2026-03-07",
    ],
    [
      "start after the day",
      { type: "monthly", interval: 1, start_date: "2026-05-17" },
      "2026-01-01",
      "2026-05-17",
    ],
    [
      "weekly start not listed",
      { type: "weekly", interval: 1, weekly_days: [1], start_date: "2026-01-01" },
      "2025-12-01",
      "2026-01-05",
    ],
    [
      "weekly every 2, far on",
      { type: "weekly", interval: 2, weekly_days: [1, 4], start_date: "2026-01-01" },
      "2026-03-03",
      "2026-03-09",
    ],
    ["monthly day 31 a year on", monthlyOnDay(31, "2024-01-31"), "2025-02-01", "2025-02-28"],
    ["monthly day 15 from the 3rd", monthlyOnDay(15, "2026-01-03"), "2026-01-04", "2026-02-15"],
    ["no start date", { type: "daily", interval: 1 }, "2026-01-01", null],
  ])("%s", (_name, rule, day, expected) => {
    expect(firstOccurrenceOnOrAfter(rule, day)).toBe(expected);
  });
});

describe("occurrences in a window", () => {
  const daily = { type: "daily", interval: 1, start_date: "2026-03-01" };
  it.each([
    [
      "by date",
      { ...daily, end_type: "by_date", end_by_date: "2026-03-05" },
      ["2026-03-03", "2026-03-31"],
      ["2026-03-03", "2026-03-04", "2026-03-05"],
    ],
    [
      "by date before the start",
      { ...daily, end_type: "by_date", end_by_date: "2026-02-01" },
      ["2026-01-01", "2026-12-31"],
      [],
    ],
    // Two days before the window count against the five.
    [
      "after 5",
      { ...daily, end_type: "after_occurrences", end_after_occurrences: 5 },
      ["2026-03-03", "2026-03-31"],
      ["2026-03-03", "2026-03-04", "2026-03-05"],
    ],
    [
      "after 5, 2 used up",
      {
        ...daily,
        end_type: "after_occurrences",
        end_after_occurrences: 5,
        occurrences_completed: 2,
      },
      ["2026-03-03", "2026-03-31"],
      ["2026-03-03"],
    ],
    [
      "after 5, all used up before the window",
      {
        ...daily,
        end_type: "after_occurrences",
        end_after_occurrences: 5,
        occurrences_completed: 3,
      },
      ["2026-03-03", "2026-03-31"],
      [],
    ],
    ["start after the window", daily, ["2026-01-01", "2026-02-28"], []],
    [
      "by date without a date never ends",
      { ...daily, end_type: "by_date" },
      ["2027-01-01", "2027-01-02"],
      ["2027-01-01", "2027-01-02"],
    ],
  ])("%s", (_name, rule, [first, last], expected) => {
    expect(occurrencesInWindow(rule, first as string, last as string)).toEqual(expected);
  });

  it("stops at the limit, 366 by default", () => {
    expect(occurrencesInWindow(daily, "2026-03-01", "2099-12-31")).toHaveLength(366);
    expect(occurrencesInWindow(daily, "2026-03-01", "2099-12-31", 5)).toHaveLength(5);
  });
});

describe("occurs on a day", () => {
  it.each([
    [
      "daily every 5 without a start: every day",
      { type: "daily", interval: 5 },
      "2026-12-14",
      true,
    ],
    [
      "weekly without a start: listed day",
      { type: "weekly", interval: 3, weekly_days: [1] },
      "2026-12-14",
      true,
    ],
    [
      "weekly without a start: other day",
      { type: "weekly", interval: 1, weekly_days: [2] },
      "2026-12-14",
      false,
    ],
    [
      "weekly without a start or days",
      { type: "weekly", interval: 1, weekly_days: [] },
      "2026-12-14",
      false,
    ],
    [
      "monthly without a start: the day",
      { type: "monthly", monthly_type: "day_of_month", monthly_day: 14 },
      "2026-12-14",
      true,
    ],
    [
      "monthly relative without a start",
      {
        type: "monthly",
        monthly_type: "relative",
        monthly_ordinal: "second",
        monthly_weekday: "monday",
      },
      "2026-12-14",
      false,
    ],
    [
      "yearly without a start",
      { type: "yearly", yearly_type: "absolute", yearly_month: 12, yearly_day: 14 },
      "2026-12-14",
      true,
    ],
    [
      "yearly without a start or month",
      { type: "yearly", yearly_type: "absolute", yearly_day: 14 },
      "2026-12-14",
      false,
    ],
    [
      "daily every 2 with a start, off day",
      { type: "daily", interval: 2, start_date: "2026-12-01" },
      "2026-12-14",
      false,
    ],
    [
      "daily every 2 with a start, on day",
      { type: "daily", interval: 2, start_date: "2026-12-02" },
      "2026-12-14",
      true,
    ],
    [
      "before the start",
      { type: "daily", interval: 1, start_date: "2026-12-15" },
      "2026-12-14",
      false,
    ],
    [
      "after the end date",
      {
        type: "daily",
        interval: 1,
        start_date: "2026-12-01",
        end_type: "by_date",
        end_by_date: "2026-12-13",
      },
      "2026-12-14",
      false,
    ],
    [
      "on the end date",
      {
        type: "daily",
        interval: 1,
        start_date: "2026-12-01",
        end_type: "by_date",
        end_by_date: "2026-12-14",
      },
      "2026-12-14",
      true,
    ],
    [
      "a timestamp start counts as absent",
      { type: "weekly", interval: 2, weekly_days: [1], start_date: "2026-12-07T00:00:00Z" },
      "2026-12-14",
      true,
    ],
  ])("%s", (_name, rule, day, expected) => {
    expect(occursOn(rule, day)).toBe(expected);
  });
});

describe("past due and done for today (today is Wednesday 2026-12-16)", () => {
  const today = "2026-12-16";
  const daily = { type: "daily", interval: 1, start_date: "2026-11-01" };
  const mondays = { type: "weekly", interval: 1, weekly_days: [1], start_date: "2026-11-02" };
  it.each([
    // A rule that occurs today is never past due, even with yesterday missed.
    [
      "daily, last the day before yesterday",
      { ...daily, last_occurrence_date: "2026-12-14" },
      false,
      true,
    ],
    ["daily, never completed", daily, false, true],
    ["Mondays, last this Monday", { ...mondays, last_occurrence_date: "2026-12-14" }, false, false],
    [
      "Mondays, last a week before",
      { ...mondays, last_occurrence_date: "2026-12-07" },
      true,
      false,
    ],
    ["Mondays, never completed", mondays, false, false],
    [
      "Mondays, last dismissed long before the start",
      { ...mondays, last_occurrence_date: "2026-01-01", start_date: "2026-12-15" },
      false,
      false,
    ],
    [
      "Mondays, start yesterday after a Monday",
      { ...mondays, last_occurrence_date: "2026-12-01", start_date: "2026-12-15" },
      false,
      false,
    ],
    [
      "every 2 days, last yesterday",
      { type: "daily", interval: 2, start_date: "2026-12-01", last_occurrence_date: "2026-12-15" },
      false,
      false,
    ],
    [
      "ended before the missed day",
      {
        ...mondays,
        end_type: "by_date",
        end_by_date: "2026-12-13",
        last_occurrence_date: "2026-12-07",
      },
      false,
      false,
    ],
    [
      "no start date",
      { type: "weekly", weekly_days: [1], last_occurrence_date: "2026-12-07" },
      false,
      false,
    ],
    [
      "a timestamp last occurrence counts as absent",
      { ...mondays, last_occurrence_date: "2026-12-07T10:00:00" },
      false,
      false,
    ],
  ])("%s: past due %s, occurs today %s", (_name, rule, pastDue, occurs) => {
    expect(isRecurringPastDue(rule, today)).toBe(pastDue);
    expect(occursOn(rule, today)).toBe(occurs);
  });

  it.each([
    [{ ...daily, last_occurrence_date: today }, true],
    [{ ...daily, last_occurrence_date: "2026-12-15" }, false],
    [daily, false],
    [{ type: "hourly", last_occurrence_date: today }, false],
  ])("done for today: %j → %s", (rule, expected) => {
    expect(isDoneForToday(rule, today)).toBe(expected);
  });
});

describe("preview", () => {
  it.each([
    [
      "monthly day 31 from January 31 2024",
      monthlyOnDay(31, "2024-01-31"),
      ["2024-02-29", "2024-03-31", "2024-04-30", "2024-05-31", "2024-06-30"],
    ],
    [
      "after 3 with 1 used up",
      {
        type: "daily",
        interval: 1,
        start_date: "2026-03-01",
        end_type: "after_occurrences",
        end_after_occurrences: 3,
        occurrences_completed: 1,
      },
      ["2026-03-02", "2026-03-03"],
    ],
    [
      "until a date",
      {
        type: "weekly",
        interval: 1,
        weekly_days: [1, 3],
        start_date: "2026-03-01",
        end_type: "by_date",
        end_by_date: "2026-03-09",
      },
      ["2026-03-02", "2026-03-04", "2026-03-09"],
    ],
    [
      "without a start date: from today",
      { type: "daily", interval: 2 },
      ["2026-12-16", "2026-12-18", "2026-12-20", "2026-12-22", "2026-12-24"],
    ],
  ])("%s", (_name, rule, expected) => {
    expect(previewOccurrences(rule, "2026-12-14")).toEqual(expected);
  });
});

describe("the next open occurrence (kept by the service)", () => {
  const daily = { type: "daily", interval: 1, start_date: "2026-03-01" };
  const afterThree = { ...daily, end_type: "after_occurrences", end_after_occurrences: 3 };
  it.each([
    ["after the last one", daily, "2026-03-04", "2026-03-05"],
    ["before the start: the start", { ...daily, interval: 7 }, "2026-01-01", "2026-03-01"],
    ["two of three used", { ...afterThree, occurrences_completed: 2 }, "2026-03-02", "2026-03-03"],
    ["three of three used", { ...afterThree, occurrences_completed: 3 }, "2026-03-03", null],
    [
      "past the end date",
      { ...daily, end_type: "by_date", end_by_date: "2026-03-04" },
      "2026-03-04",
      null,
    ],
    [
      "no start: by the pattern",
      { type: "yearly", yearly_type: "absolute", yearly_month: 2, yearly_day: 29 },
      "2026-03-01",
      "2028-02-29",
    ],
    [
      "no start, a pattern that never matches",
      { type: "weekly", weekly_days: [] },
      "2026-03-01",
      null,
    ],
  ])("%s", (_name, rule, day, expected) => {
    expect(nextOpenOccurrence(rule, day)).toBe(expected);
  });
});
