import { describe, expect, it } from "vitest";
import { TODAY, goal } from "../../test/goal-fixtures.js";
import { addDays, localMidnight } from "../days.js";
import { formatMessage } from "../recurrence/describe.js";
import { goalDisplayKind } from "./display.js";
import {
  countdownModel,
  habitModel,
  isHabitDoneToday,
  plainModel,
  skillModel,
  timeBoundModel,
} from "./views.js";

const day = (offset: number) => addDays(TODAY, offset);
const weekly = (fields: Record<string, unknown> = {}) => ({
  type: "items_finished",
  period_type: "week",
  ...fields,
});
const recurringFilter = [{ field: "item_type", operator: "eq", value: "recurring" }];

describe("display kinds", () => {
  it.each([
    [
      "ending with an end date, no conditions",
      { goal_type: "ending", end_date: day(3) },
      "countdown",
    ],
    [
      "ending with a timestamp end, conditions",
      { goal_type: "ending", end_date: `${day(3)}T00:00:00Z`, conditions: [weekly()] },
      "time_bound",
    ],
    [
      "ending without a readable end date",
      { goal_type: "ending", end_date: "soon", conditions: [weekly()] },
      "plain",
    ],
    ["unknown goal type", { goal_type: "someday", conditions: [weekly()] }, "plain"],
    ["ongoing, no conditions", {}, "plain"],
    ["two conditions", { conditions: [weekly(), weekly()] }, "plain"],
    ["weekly, target absent (1)", { conditions: [weekly()] }, "habit"],
    ["weekly, target 7", { conditions: [weekly({ target_count: 7 })] }, "habit"],
    ["weekly, target 8", { conditions: [weekly({ target_count: 8 })] }, "skill"],
    ["weekly, target 0", { conditions: [weekly({ target_count: 0 })] }, "skill"],
    ["every 2 weeks", { conditions: [weekly({ period_interval: 2, target_count: 3 })] }, "skill"],
    ["monthly", { conditions: [weekly({ period_type: "month" })] }, "skill"],
    ["created weekly", { conditions: [weekly({ type: "items_created" })] }, "skill"],
    [
      "logs in total",
      { conditions: [weekly({ type: "logs_created", period_type: null })] },
      "skill",
    ],
    [
      "all finished weekly, recurring",
      { conditions: [weekly({ type: "all_items_finished", filters: recurringFilter })] },
      "habit",
    ],
    ["all finished weekly", { conditions: [weekly({ type: "all_items_finished" })] }, "skill"],
    [
      "an AND group of one",
      { conditions: [{ type: "group", conditions: [weekly({ target_count: 3 })] }] },
      "habit",
    ],
    [
      "an OR group of one",
      { conditions: [{ type: "group", inner_logic: "OR", conditions: [weekly()] }] },
      "plain",
    ],
    [
      "a group of two",
      { conditions: [{ type: "group", conditions: [weekly(), weekly()] }] },
      "plain",
    ],
    [
      "an unknown condition type",
      { conditions: [{ type: "steps_walked", period_type: "week" }] },
      "plain",
    ],
  ])("%s → %s", (_, fields, kind) => {
    expect(goalDisplayKind(goal(fields as never))).toBe(kind);
  });
});

/** A weekly habit already evaluated. */
const habit = (daily: unknown, met = false, actual = 2, target = 3) =>
  goal({
    conditions: [weekly({ target_count: target })],
    condition_results: [
      { kind: "condition", actual, target, met, progress_pct: 50, daily_counts: daily } as never,
    ],
  });

describe("habit view", () => {
  it("Monday start on a Wednesday: two earlier cells, today, four future", () => {
    const model = habitModel(habit([1, 0, 2, 5, 0, 0, 0]), TODAY, "monday");
    expect(model.todayIndex).toBe(2);
    expect(model.cells.map((c) => c.state)).toEqual([
      "done",
      "missed",
      "today_done",
      "future",
      "future",
      "future",
      "future",
    ]);
    expect(model.cells.map((c) => formatMessage(c.letter)).join("")).toBe("MTWTFSS");
    expect(formatMessage(model.caption)).toBe("2 of 3 this week");
  });

  it("Sunday start: today is the fourth cell; missing counts are 0", () => {
    const model = habitModel(habit([1, 1], true, 4, 3), TODAY, "sunday");
    expect(model.cells.map((c) => c.state)).toEqual([
      "done",
      "done",
      "missed",
      "today_pending",
      "future",
      "future",
      "future",
    ]);
    expect(model.cells.map((c) => formatMessage(c.letter)).join("")).toBe("SMTWTFS");
    expect(model.met).toBe(true);
    expect(formatMessage(model.caption)).toBe("Target met — 4 this week");
  });

  it("takes today from an instant on the device", () => {
    const sunday = new Date(localMidnight(day(4)).getTime() + 23 * 3_600_000);
    expect(habitModel(habit([]), sunday, "monday").todayIndex).toBe(6);
  });

  it.each([
    ["today's count ≥ 1", habit([0, 0, 1]), "monday", true],
    ["today's count 0", habit([1, 1, 0]), "monday", false],
    ["a Sunday start shifts today", habit([0, 0, 1, 0]), "sunday", false],
    ["no daily counts", habit(undefined), "monday", false],
    [
      "not a habit",
      { ...habit([0, 0, 1]), conditions: [weekly({ target_count: 9 })] },
      "monday",
      false,
    ],
  ] as const)("done today: %s", (_, g, weekStart, done) => {
    expect(isHabitDoneToday(g, TODAY, weekStart)).toBe(done);
  });
});

describe("countdown view", () => {
  it.each([
    [-2, "2 days ago", "2d ago"],
    [-1, "1 day ago", "1d ago"],
    [0, "Today", "today"],
    [1, "1 day left", "1d left"],
    [30, "30 days left", "30d left"],
  ])("end %s days from today", (offset, full, compact) => {
    const model = countdownModel(goal({ goal_type: "ending", end_date: day(offset) }), TODAY);
    expect(model.daysLeft).toBe(offset);
    expect(formatMessage(model.label)).toBe(full);
    expect(formatMessage(model.compactLabel)).toBe(compact);
  });

  it("shows the event date and counts 0 days without one", () => {
    const model = countdownModel(goal({ goal_type: "ending", end_date: "2026-06-01" }), TODAY);
    expect(model.dateLabel && formatMessage(model.dateLabel)).toBe("Jun 1, 2026");
    expect(countdownModel(goal({ goal_type: "ending", end_date: null }), TODAY).daysLeft).toBe(0);
  });
});

describe("time-bound view", () => {
  const timeBound = (fields: Record<string, unknown>, actual: number, target: number) =>
    goal({
      goal_type: "ending",
      conditions: [weekly({ type: "all_items_finished", period_type: null })],
      condition_results: [
        { kind: "condition", actual, target, met: actual >= target, progress_pct: 0 } as never,
      ],
      ...fields,
    });

  it.each([
    ["met", { end_date: day(-5), progress_pct: 100 }, 4, 4, "Complete", "done", "success", false],
    [
      "2 days past due",
      { end_date: day(-2), progress_pct: 50 },
      2,
      4,
      "Quorvel by 2 days",
      "2d over",
      "danger",
      true,
    ],
    [
      "1 day past due",
      { end_date: day(-1), progress_pct: 50 },
      2,
      4,
      "Quorvel by 1 day",
      "1d over",
      "danger",
      true,
    ],
    [
      "due today",
      { end_date: day(0), progress_pct: 50 },
      2,
      4,
      "Due today",
      "today",
      "danger",
      true,
    ],
    [
      "1 day left",
      { end_date: day(1), progress_pct: 50 },
      2,
      4,
      "1 day left",
      "1d left",
      "danger",
      true,
    ],
    [
      "3 days left",
      { end_date: day(3), progress_pct: 50 },
      2,
      4,
      "3 days left",
      "3d left",
      "danger",
      true,
    ],
    [
      "4 days left",
      { end_date: day(4), progress_pct: 50 },
      2,
      4,
      "4 days left",
      "4d left",
      "primary",
      false,
    ],
  ] as const)("%s", (_, fields, actual, target, label, compact, colour, danger) => {
    const model = timeBoundModel(timeBound(fields, actual, target), TODAY);
    expect(formatMessage(model.label)).toBe(label);
    expect(formatMessage(model.compactLabel)).toBe(compact);
    expect(model).toMatchObject({ colour, danger, done: actual, total: target });
    expect(formatMessage(model.caption)).toBe(`${actual} of ${target} items done`);
    expect(model.barPercent).toBe(fields.progress_pct);
  });

  it("with nothing to count it shows the time elapsed since creation", () => {
    const created = localMidnight(day(-10)).toISOString();
    const model = timeBoundModel(
      timeBound({ end_date: day(30), created_at: created, progress_pct: 0 }, 0, 0),
      TODAY,
    );
    expect(model.showsElapsed).toBe(true);
    expect(model.barPercent).toBeCloseTo(25, 0);
    expect(formatMessage(model.caption)).toBe("0%");
  });

  it("created after its own end date, the elapsed bar is full", () => {
    const created = localMidnight(day(1)).toISOString();
    const model = timeBoundModel(timeBound({ end_date: day(0), created_at: created }, 0, 0), TODAY);
    expect(model.barPercent).toBe(100);
  });

  it("without a single condition done and total are 0", () => {
    const model = timeBoundModel(
      goal({
        goal_type: "ending",
        end_date: day(9),
        conditions: [weekly(), weekly()],
        progress_pct: 140,
      }),
      TODAY,
    );
    expect(model).toMatchObject({ done: 0, total: 0, met: true, colour: "success" });
  });
});

describe("skill view", () => {
  const skill = (condition: Record<string, unknown>, result: Record<string, unknown>) =>
    goal({
      conditions: [condition as never],
      condition_results: [{ kind: "condition", ...result } as never],
    });

  it.each([
    [
      "with a target",
      weekly({ period_type: "month", target_count: 20 }),
      { actual: 5, weekly_count: 2 },
      true,
      25,
      "5 of 20 items done",
      "primary",
    ],
    [
      "target reached",
      weekly({ period_type: "month", target_count: 4 }),
      { actual: 5, weekly_count: 2 },
      true,
      100,
      "5 of 4 items done",
      "success",
    ],
    [
      "no target given",
      weekly({ period_type: "month" }),
      { actual: 5, weekly_count: 2 },
      false,
      0,
      "5 items · 2 this week",
      "primary",
    ],
    [
      "weekly without weekly_count",
      weekly({ target_count: 0, period_interval: 2 }),
      { actual: 3 },
      false,
      0,
      "3 items · 3 this week",
      "primary",
    ],
    [
      "yearly without weekly_count",
      weekly({ period_type: "year" }),
      { actual: 3 },
      false,
      0,
      "3 items · 0 this week",
      "primary",
    ],
    [
      "all finished never has a target",
      weekly({ type: "all_items_finished", target_count: 5 }),
      { actual: 1 },
      false,
      0,
      "1 items · 1 this week",
      "primary",
    ],
  ])("%s", (_, condition, result, hasTarget, bar, caption, colour) => {
    const model = skillModel(skill(condition, result));
    expect(model).toMatchObject({ hasTarget, barPercent: bar, colour });
    expect(formatMessage(model.caption)).toBe(caption);
  });

  it("names one item and many", () => {
    expect(
      formatMessage(
        skillModel(skill(weekly({ period_type: "month" }), { actual: 1 })).compactLabel,
      ),
    ).toBe("item");
    expect(
      formatMessage(
        skillModel(skill(weekly({ period_type: "month" }), { actual: 2 })).compactLabel,
      ),
    ).toBe("items");
  });
});

describe("plain view", () => {
  it.each([
    [42.4, 42.4, "42%"],
    [140, 100, "100%"],
    [-5, 0, "0%"],
    ["50", 0, "0%"],
    [Number.NaN, 0, "0%"],
  ])("%s", (pct, bar, caption) => {
    const model = plainModel(goal({ progress_pct: pct as number }));
    expect(model.barPercent).toBe(bar);
    expect(formatMessage(model.caption)).toBe(caption);
  });
});
