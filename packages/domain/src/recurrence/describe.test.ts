import { describe, expect, it } from "vitest";
import { describeRecurrence, describeRecurrenceInEnglish } from "./describe.js";

describe("a rule in words", () => {
  it.each([
    [{ type: "daily", interval: 1 }, "Daily"],
    [{ type: "daily", interval: 3 }, "Every 3 days"],
    [{ type: "weekly", interval: 1, weekly_days: [1, 3, 5] }, "Weekly on Mon, Wed, Fri"],
    [{ type: "weekly", interval: 2, weekly_days: [4, 1] }, "Every 2 weeks on Mon, Thu"],
    [{ type: "weekly", interval: 1, weekly_days: [], start_date: "2026-03-01" }, "Weekly on Sun"],
    [
      { type: "monthly", interval: 1, monthly_type: "day_of_month", monthly_day: 31 },
      "Monthly on day 31",
    ],
    [
      { type: "monthly", interval: 6, monthly_type: "day_of_month", monthly_day: 15 },
      "Every 6 months on day 15",
    ],
    [
      {
        type: "monthly",
        interval: 1,
        monthly_type: "relative",
        monthly_ordinal: "last",
        monthly_weekday: "weekend_day",
      },
      "Monthly on the last weekend_day",
    ],
    [{ type: "monthly", interval: 2, monthly_type: "relative" }, "Every 2 months on the first day"],
    [
      { type: "yearly", interval: 1, yearly_type: "absolute", yearly_month: 2, yearly_day: 29 },
      "Yearly on February 29",
    ],
    [{ type: "yearly", interval: 4, yearly_type: "absolute" }, "Every 4 years on January 1"],
    [
      {
        type: "yearly",
        interval: 1,
        yearly_type: "relative",
        yearly_month: 11,
        yearly_ordinal: "fourth",
        yearly_weekday: "thursday",
      },
      "Yearly on the fourth thursday of November",
    ],
    [
      {
        type: "yearly",
        interval: 2,
        yearly_type: "relative",
        yearly_month: 3,
        yearly_ordinal: "second",
        yearly_weekday: "weekday",
      },
      "Every 2 years on the second weekday of March",
    ],
    [
      { type: "daily", interval: 1, end_type: "after_occurrences", end_after_occurrences: 10 },
      "Daily, 10 times",
    ],
    [
      {
        type: "weekly",
        interval: 1,
        weekly_days: [1],
        end_type: "by_date",
        end_by_date: "2027-01-05",
      },
      "Weekly on Mon, until Jan 5, 2027",
    ],
    [
      { type: "daily", interval: 1, end_type: "by_date", end_by_date: "2027-01-05T00:00:00Z" },
      "Daily",
    ],
    [{ type: "daily", interval: 1, end_type: "by_date" }, "Daily"],
  ])("%j → %s", (rule, expected) => {
    expect(describeRecurrenceInEnglish(rule)).toBe(expected);
  });

  it("is made of translation keys with values the client can render", () => {
    expect(
      describeRecurrence({
        type: "weekly",
        interval: 2,
        weekly_days: [1],
        end_type: "after_occurrences",
        end_after_occurrences: 3,
      }),
    ).toEqual([
      {
        key: "recurrence.describe.everyNWeeks",
        defaultValue: "Every {{n}} weeks on {{days}}",
        values: { n: 2, days: [{ key: "recurrence.weekdayShort.1", defaultValue: "Mon" }] },
      },
      { key: "recurrence.describe.times", defaultValue: ", {{n}} times", values: { n: 3 } },
    ]);
  });
});
