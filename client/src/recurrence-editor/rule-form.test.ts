import { describe, expect, it } from "vitest";
import { buildRule, DEFAULT_FORM, formFromRule, toggleWeekday, type RuleForm } from "./rule-form";

const TODAY = "2026-03-10";
const form = (changes: Partial<RuleForm>): RuleForm => ({ ...DEFAULT_FORM, ...changes });

describe("the rule the inputs make", () => {
  it.each<[string, Partial<RuleForm>, unknown]>([
    ["no repeat", {}, null],
    ["an end date asked for but not picked", { type: "daily", endType: "by_date" }, null],
    [
      "daily from today when no start is picked",
      { type: "daily", interval: 3 },
      { type: "daily", interval: 3, end_type: "never", start_date: TODAY },
    ],
    [
      "weekly days sorted, without repeats",
      { type: "weekly", weeklyDays: [4, 1, 4], startDate: "2026-04-02" },
      {
        type: "weekly",
        interval: 1,
        end_type: "never",
        start_date: "2026-04-02",
        weekly_days: [1, 4],
      },
    ],
    [
      "weekly with no day left: Monday",
      { type: "weekly", weeklyDays: [] },
      { type: "weekly", interval: 1, end_type: "never", start_date: TODAY, weekly_days: [1] },
    ],
    [
      "monthly on a day, ending after a count",
      { type: "monthly", monthlyDay: 31, endType: "after_occurrences", endAfter: 4 },
      {
        type: "monthly",
        interval: 1,
        end_type: "after_occurrences",
        end_after_occurrences: 4,
        start_date: TODAY,
        monthly_type: "day_of_month",
        monthly_day: 31,
      },
    ],
    [
      "monthly relative keeps only its own fields",
      {
        type: "monthly",
        monthlyType: "relative",
        monthlyOrdinal: "last",
        monthlyWeekday: "weekday",
        endType: "by_date",
        endDate: "2026-12-31",
      },
      {
        type: "monthly",
        interval: 1,
        end_type: "by_date",
        end_by_date: "2026-12-31",
        start_date: TODAY,
        monthly_type: "relative",
        monthly_ordinal: "last",
        monthly_weekday: "weekday",
      },
    ],
    [
      "yearly on a day clamped to the month's leap-year length",
      { type: "yearly", yearlyMonth: 2, yearlyDay: 31 },
      {
        type: "yearly",
        interval: 1,
        end_type: "never",
        start_date: TODAY,
        yearly_type: "absolute",
        yearly_month: 2,
        yearly_day: 29,
      },
    ],
    [
      "yearly relative",
      {
        type: "yearly",
        yearlyType: "relative",
        yearlyMonth: 11,
        yearlyOrdinal: "fourth",
        yearlyWeekday: "thursday",
      },
      {
        type: "yearly",
        interval: 1,
        end_type: "never",
        start_date: TODAY,
        yearly_type: "relative",
        yearly_month: 11,
        yearly_ordinal: "fourth",
        yearly_weekday: "thursday",
      },
    ],
    [
      "out-of-range numbers held to their bounds",
      { type: "daily", interval: 900, endType: "after_occurrences", endAfter: 0 },
      {
        type: "daily",
        interval: 365,
        end_type: "after_occurrences",
        end_after_occurrences: 1,
        start_date: TODAY,
      },
    ],
  ])("%s", (_case, changes, expected) => {
    expect(buildRule(form(changes), TODAY)).toEqual(expected);
  });
});

describe("the inputs of a stored rule", () => {
  it("round-trips a rule the editor made", () => {
    const rule = {
      type: "yearly",
      interval: 2,
      end_type: "by_date",
      end_by_date: "2030-01-01",
      start_date: "2026-01-05",
      yearly_type: "relative",
      yearly_month: 5,
      yearly_ordinal: "second",
      yearly_weekday: "sunday",
    };
    expect(buildRule(formFromRule(rule), TODAY)).toEqual(rule);
  });

  it("replaces unusable fields by the defaults", () => {
    const shown = formFromRule({
      type: "weekly",
      interval: 0,
      weekly_days: [9, -1],
      monthly_ordinal: "fifth",
      end_type: "sometime",
      yearly_month: 2,
      yearly_day: 30,
    });
    expect(shown).toMatchObject({
      type: "weekly",
      interval: 1,
      weeklyDays: [1],
      monthlyOrdinal: "first",
      endType: "never",
      yearlyDay: 29,
      startDate: "",
    });
    expect(formFromRule(null)).toEqual(DEFAULT_FORM);
  });
});

describe("the weekday buttons", () => {
  it.each([
    [[1], 3, [1, 3]],
    [[1, 3], 0, [0, 1, 3]],
    [[1, 3], 1, [3]],
    [[3], 3, [3]],
  ])("%j pressing %i gives %j", (days, day, expected) => {
    expect(toggleWeekday(days, day)).toEqual(expected);
  });
});
