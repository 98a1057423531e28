// Rules from storage and the network may be anything: nothing throws, nothing loops, and a rule
// that cannot be used gives no occurrence.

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
import { describeRecurrence } from "./describe.js";

const start = "2026-03-02"; // a Monday
const base = { type: "daily", interval: 1, start_date: start, last_occurrence_date: "2026-03-03" };

function everything(rule: unknown, day = "2026-03-10") {
  return {
    next: nextOccurrence(rule, day),
    first: firstOccurrenceOnOrAfter(rule, day),
    window: occurrencesInWindow(rule, "2026-03-01", "2026-03-31"),
    occurs: occursOn(rule, day),
    pastDue: isRecurringPastDue(rule, day),
    done: isDoneForToday(rule, day),
    preview: previewOccurrences(rule, day),
    open: nextOpenOccurrence(rule, day),
    words: describeRecurrence(rule),
  };
}

const nothing = {
  next: null,
  first: null,
  window: [],
  occurs: false,
  pastDue: false,
  done: false,
  preview: [],
  open: null,
  words: null,
};

describe("rules that do not recur", () => {
  it.each([
    ["interval 0", { ...base, interval: 0 }],
    ["interval 400", { ...base, interval: 400 }],
    ["interval -1", { ...base, interval: -1 }],
    ["interval 1.5", { ...base, interval: 1.5 }],
    ["interval as text", { ...base, interval: "2" }],
    ["unknown type", { ...base, type: "hourly" }],
    ["no type", { interval: 1, start_date: start }],
    ["null", null],
    ["a string", "daily"],
    ["an array", [base]],
  ])("%s gives no occurrence", (_name, rule) => {
    expect(everything(rule)).toEqual(nothing);
  });

  it("a day that is not a day gives no occurrence", () => {
    for (const day of ["2026-03-10T00:00:00Z", "2026-02-30", "", "tomorrow"]) {
      expect(nextOccurrence(base, day)).toBeNull();
      expect(occursOn(base, day)).toBe(false);
      expect(isRecurringPastDue(base, day)).toBe(false);
      expect(isDoneForToday({ ...base, last_occurrence_date: day }, day)).toBe(false);
      expect(occurrencesInWindow(base, day, "2026-03-31")).toEqual([]);
    }
  });
});

describe("fields that count as absent or are clamped", () => {
  it.each([
    [
      "missing interval is 1",
      { type: "daily", start_date: start },
      ["2026-03-02", "2026-03-03", "2026-03-04"],
    ],
    [
      "weekly_days empty: the start's weekday",
      { type: "weekly", weekly_days: [], start_date: start },
      ["2026-03-02", "2026-03-09", "2026-03-16"],
    ],
    [
      "weekly_days [9]: as empty",
      { type: "weekly", weekly_days: [9], start_date: start },
      ["2026-03-02", "2026-03-09", "2026-03-16"],
    ],
    [
      "weekly_days [9, 3, 3, 'x']: Wednesday",
      { type: "weekly", weekly_days: [9, 3, 3, "x"], start_date: start },
      ["2026-03-04", "2026-03-11", "2026-03-18"],
    ],
    [
      "monthly_day 31 in February is clamped",
      { type: "monthly", monthly_type: "day_of_month", monthly_day: 31, start_date: "2026-01-31" },
      ["2026-01-31", "2026-02-28", "2026-03-31"],
    ],
    [
      "monthly_day 40: the start's day",
      { type: "monthly", monthly_type: "day_of_month", monthly_day: 40, start_date: "2026-01-10" },
      ["2026-01-10", "2026-02-10", "2026-03-10"],
    ],
    [
      "relative without an ordinal: the start's day",
      {
        type: "monthly",
        monthly_type: "relative",
        monthly_weekday: "monday",
        start_date: "2026-01-10",
      },
      ["2026-01-10", "2026-02-10", "2026-03-10"],
    ],
    [
      "yearly_month 13 counts as absent",
      {
        type: "yearly",
        yearly_type: "absolute",
        yearly_month: 13,
        yearly_day: 5,
        start_date: "2026-01-10",
      },
      ["2026-01-10", "2027-01-05", "2028-01-05"],
    ],
    [
      "end after 0 occurrences counts as no limit",
      { type: "daily", start_date: start, end_type: "after_occurrences", end_after_occurrences: 0 },
      ["2026-03-02", "2026-03-03", "2026-03-04"],
    ],
    [
      "negative occurrences_completed counts as 0",
      {
        type: "daily",
        start_date: start,
        end_type: "after_occurrences",
        end_after_occurrences: 2,
        occurrences_completed: -5,
      },
      ["2026-03-02", "2026-03-03"],
    ],
  ])("%s", (_name, rule, expected) => {
    expect(occurrencesInWindow(rule, "2026-01-01", "2028-12-31", 3)).toEqual(expected);
  });

  it.each([
    ["an end date before the start", { ...base, end_type: "by_date", end_by_date: "2026-02-01" }],
    ["a timestamp start date", { ...base, start_date: "2026-03-02T08:00:00.000Z" }],
    [
      "an end after 3 with 3 used up",
      {
        ...base,
        end_type: "after_occurrences",
        end_after_occurrences: 3,
        occurrences_completed: 3,
      },
    ],
  ])("%s: no occurrence in any window", (_name, rule) => {
    expect(occurrencesInWindow(rule, "2020-01-01", "2030-12-31")).toEqual([]);
  });

  it("arithmetic near the year 9999 ends instead of running on", () => {
    const rule = { type: "yearly", interval: 365, start_date: "9000-01-01" };
    expect(nextOccurrence(rule, "9900-01-01")).toBeNull();
    expect(occurrencesInWindow(rule, "9000-01-01", "9999-12-31")).toEqual([
      "9000-01-01",
      "9365-01-01",
      "9730-01-01",
    ]);
    expect(previewOccurrences(rule, "9000-01-01")).toEqual(["9365-01-01", "9730-01-01"]);
  });

  it("a huge limit or a long window is still bounded", () => {
    const started = Date.now();
    expect(
      occurrencesInWindow(
        { type: "daily", start_date: "0001-01-01" },
        "9000-01-01",
        "9999-12-31",
        1e9,
      ).length,
    ).toBeGreaterThan(0);
    expect(
      occurrencesInWindow(
        { ...base, end_type: "after_occurrences", end_after_occurrences: 999 },
        "2090-01-01",
        "2090-12-31",
      ),
    ).toEqual([]);
    expect(Date.now() - started).toBeLessThan(2000);
  });
});
