import { describe, expect, it } from "vitest";
import {
  TODAY,
  ZONE_SETTINGS,
  evaluateOne,
  logItem,
  tags,
  task,
} from "../../test/goal-fixtures.js";
import { addDays } from "../days.js";
import type { ConditionResult } from "./types.js";

const day = (offset: number) => addDays(TODAY, offset);
const resultOf = (g: { condition_results?: unknown[] }) =>
  g.condition_results?.[0] as ConditionResult;

describe.each(ZONE_SETTINGS)("counting, $name", (s) => {
  // TODAY is a Wednesday: the Monday week runs from day(-2) to day(4).
  const done = (d: string, hour = 12, more: Record<string, unknown> = {}) =>
    task({ is_completed: true, completed_at: s.at(d, hour), ...more });

  it("items_finished per week keeps a count per local day, each task once", () => {
    const twice = done(day(0), 9);
    const tasks = [
      done(day(-2), 0, { title: "Monday just after midnight" }),
      twice,
      { ...twice }, // the same task listed twice
      done(day(0), 23),
      done(day(-3), 23, { title: "Sunday before, last week" }),
      done(day(4), 23, { title: "Sunday, end of the week" }),
      done(day(5), 0, { title: "next Monday" }),
      task({ is_completed: false, completed_at: s.at(day(0)) }),
      task({ is_completed: true, completed_at: null }),
    ];
    const result = resultOf(
      evaluateOne(
        { type: "items_finished", period_type: "week", target_count: 3 },
        { setting: s, tasks },
      ),
    );
    expect(result).toEqual({
      kind: "condition",
      actual: 4,
      target: 3,
      met: true,
      progress_pct: 100,
      daily_counts: [1, 0, 2, 0, 0, 0, 1],
    });
  });

  it("a Sunday week start moves the window and the day cells", () => {
    const tasks = [done(day(-3)), done(day(-2)), done(day(4))];
    const result = resultOf(
      evaluateOne(
        { type: "items_finished", period_type: "week", target_count: 4 },
        { setting: s, tasks, weekStart: "sunday" },
      ),
    );
    expect(result.daily_counts).toEqual([1, 1, 0, 0, 0, 0, 0]);
    expect(result).toMatchObject({ actual: 2, met: false, progress_pct: 50 });
  });

  it("a longer window adds the current week's count", () => {
    const tasks = [done("2026-03-01"), done(day(-2)), done("2026-02-28"), done(day(1))];
    const result = resultOf(
      evaluateOne(
        { type: "items_finished", period_type: "month", target_count: 4 },
        { setting: s, tasks },
      ),
    );
    expect(result).toEqual({
      kind: "condition",
      actual: 3,
      target: 4,
      met: false,
      progress_pct: 75,
      weekly_count: 2,
    });
  });

  it("items_created counts by local creation day", () => {
    const created = (d: string, hour: number) => task({ created_at: s.at(d, hour) });
    const tasks = [
      created(day(0), 0),
      created(day(-1), 1),
      created(day(-2), 23),
      created(day(-3), 23),
    ];
    const result = resultOf(
      evaluateOne(
        { type: "items_created", period_type: "day", period_interval: 2 },
        { setting: s, tasks },
      ),
    );
    expect(result).toMatchObject({
      actual: 2,
      target: 1,
      met: true,
      progress_pct: 100,
      weekly_count: 3,
    });
  });

  it("logs_created counts log items created in the window", () => {
    const logs = [
      logItem({ created_at: s.at("2026-01-01", 0) }),
      logItem({ created_at: s.at("2025-12-31", 23, 59) }),
      logItem({ created_at: s.at(day(0)), hashtags: tags("run") }),
      logItem({ created_at: s.at(day(0)), deleted_at: s.at(day(0)) }),
    ];
    const result = resultOf(
      evaluateOne(
        { type: "logs_created", period_type: "year", target_count: 8 },
        { setting: s, logs },
      ),
    );
    expect(result).toMatchObject({
      actual: 2,
      target: 8,
      met: false,
      progress_pct: 25,
      weekly_count: 1,
    });
  });

  it("a counting type without a period counts nothing", () => {
    const tasks = [done(day(0))];
    for (const type of ["items_finished", "items_created", "logs_created"]) {
      expect(
        resultOf(evaluateOne({ type, period_type: null, target_count: 1 }, { setting: s, tasks })),
      ).toEqual({
        kind: "condition",
        actual: 0,
        target: 0,
        met: false,
        progress_pct: 0,
      });
    }
  });

  it.each([
    [undefined, 1, 100, true],
    [2, 2, 50, false],
    [3, 3, 33, false],
    [0, 0, 0, true],
  ])("target_count %s: target %s, %s%%", (target_count, target, pct, met) => {
    const result = resultOf(
      evaluateOne(
        { type: "items_finished", period_type: "day", target_count },
        { setting: s, tasks: [done(day(0))] },
      ),
    );
    expect(result).toMatchObject({ actual: 1, target, progress_pct: pct, met });
  });

  describe("all_items_finished", () => {
    const recurring = (rule: Record<string, unknown>, more: Record<string, unknown> = {}) =>
      task({ recurrence: { type: "daily", ...rule }, ...more });
    // Each row: the task, whether it is in this week's scope, whether it is done.
    const rows: [string, Record<string, unknown>, boolean, boolean][] = [
      ["open, no due date", task(), true, false],
      ["open, due by the window's end", task({ due_date: day(4) }), true, false],
      ["open, overdue", task({ due_date: day(-30) }), true, false],
      ["open, due after the window", task({ due_date: day(5) }), false, false],
      ["completed this week", done(day(-1)), true, true],
      ["completed before the window", done(day(-3)), false, false],
      ["dropped", task({ is_dropped: true }), false, false],
      ["recurring instance", task({ is_recurring_instance: true }), false, false],
      ["recurring, done this week", recurring({ last_occurrence_date: day(-2) }), true, true],
      [
        "recurring, next occurrence this week",
        recurring({ last_occurrence_date: day(-5) }, { next_occurrence_date: day(3) }),
        true,
        false,
      ],
      [
        "recurring, next occurrence next week",
        recurring({}, { next_occurrence_date: day(6) }),
        false,
        false,
      ],
      [
        "recurring, starts later",
        recurring({ start_date: day(1) }, { next_occurrence_date: day(1) }),
        false,
        false,
      ],
      ["recurring, no next occurrence", recurring({ start_date: day(-9) }), true, false],
    ];

    it.each(rows)("%s", (_, t, inScope, isDone) => {
      const result = resultOf(
        evaluateOne(
          { type: "all_items_finished", period_type: "week" },
          { setting: s, tasks: [t] },
        ),
      );
      expect([result.target, result.actual]).toEqual([inScope ? 1 : 0, isDone ? 1 : 0]);
    });

    it("done over total, with the done days per day of the week", () => {
      const tasks = rows.map((row) => row[1]);
      const result = resultOf(
        evaluateOne({ type: "all_items_finished", period_type: "week" }, { setting: s, tasks }),
      );
      expect(result).toEqual({
        kind: "condition",
        actual: 2,
        target: 7,
        met: false,
        progress_pct: 29,
        daily_counts: [1, 1, 0, 0, 0, 0, 0],
      });
    });

    it("with no matching tasks it is 100% and met", () => {
      const result = resultOf(
        evaluateOne(
          {
            type: "all_items_finished",
            period_type: "week",
            filters: [{ field: "hashtags", operator: "contains_any", value: ["none"] }],
          },
          { setting: s, tasks: rows.map((row) => row[1]) },
        ),
      );
      expect(result).toMatchObject({ actual: 0, target: 0, met: true, progress_pct: 100 });
    });

    it("without a period every task counts; done when completed or ever occurred", () => {
      const tasks = [
        task(),
        done("2020-01-01"),
        task({ due_date: "2030-01-01" }),
        recurring({ last_occurrence_date: "2021-05-05" }),
        recurring({}),
        task({ is_dropped: true }),
      ];
      const result = resultOf(
        evaluateOne({ type: "all_items_finished", period_type: null }, { setting: s, tasks }),
      );
      expect(result).toMatchObject({ actual: 2, target: 5, met: false, progress_pct: 40 });
    });
  });
});
