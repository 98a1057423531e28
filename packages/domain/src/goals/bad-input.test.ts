// Stored goals and records with content the evaluator cannot read: it never throws, keeps the
// results parallel to the conditions and counts nothing for what it cannot read.

import { describe, expect, it } from "vitest";
import {
  TODAY,
  ZONE_NAME_SETTING,
  contextFor,
  evaluate,
  goal,
  logItem,
  tags,
  task,
} from "../../test/goal-fixtures.js";
import { parseDay } from "../days.js";
import { createEvaluationContext, evaluateGoals } from "./evaluate.js";
import { formatNextHint } from "./hints.js";
import { computeMissingItems } from "./missing.js";
import { MAX_CONDITIONS } from "./read.js";
import type { ConditionResult, Goal } from "./types.js";
import {
  countdownModel,
  habitModel,
  isHabitDoneToday,
  plainModel,
  skillModel,
  timeBoundModel,
} from "./views.js";
import { goalDisplayKind } from "./display.js";

const setting = ZONE_NAME_SETTING;
const finishedRun = () =>
  task({ is_completed: true, completed_at: setting.at(TODAY, 9), hashtags: tags("run") });
const good = { type: "items_finished", period_type: "week", target_count: 2 };
const nothing = { kind: "condition", actual: 0, met: false, progress_pct: 0 };

describe("goals with content that cannot be read", () => {
  const tasks = [finishedRun(), finishedRun()];

  it.each([
    [
      "unknown condition type",
      [{ type: "steps_walked", period_type: "week", target_count: 5 }],
      [{ ...nothing, target: 5 }],
      0,
    ],
    [
      "a condition that is not an object",
      [null, 7, "items_finished", []],
      Array(4).fill({ ...nothing, target: 1 }),
      0,
    ],
    ["a target that is text", [{ ...good, target_count: "2" }], [{ ...nothing, target: 1 }], 0],
    ["a negative target", [{ ...good, target_count: -2 }], [{ ...nothing, target: 1 }], 0],
    ["a period that is a number", [{ ...good, period_type: 7 }], [{ ...nothing, target: 2 }], 0],
    [
      "filters that are text",
      [{ ...good, filters: "#run" }],
      [{ ...nothing, target: 2, daily_counts: [0, 0, 0, 0, 0, 0, 0] }],
      0,
    ],
    [
      "filters that are not objects",
      [{ ...good, filters: [null, 3] }],
      [{ ...nothing, target: 2, daily_counts: [0, 0, 0, 0, 0, 0, 0] }],
      0,
    ],
    [
      "a hashtag filter whose value is text",
      [{ ...good, filters: [{ field: "hashtags", operator: "contains_any", value: "run" }] }],
      [{ ...nothing, target: 2, daily_counts: [0, 0, 0, 0, 0, 0, 0] }],
      0,
    ],
    [
      "a nested group counts nothing; its readable sibling counts",
      [{ type: "group", conditions: [{ type: "group", conditions: [good] }, good] }],
      [{ kind: "group", inner_logic: "AND", progress_pct: 50, met: false }],
      50,
    ],
    [
      "a group whose conditions are not a list",
      [{ type: "group", conditions: "all" }],
      [{ ...nothing, target: 1 }],
      0,
    ],
    [
      "an unknown item beside a readable one, OR",
      [good, { type: "x", logic_op: "OR" }],
      [
        { kind: "condition", actual: 2, met: true },
        { ...nothing, target: 1 },
      ],
      100,
    ],
  ])("%s", (_, conditions, results, pct) => {
    const [evaluated] = evaluate([goal({ conditions })], { setting, tasks });
    expect(evaluated?.condition_results).toHaveLength(conditions.length);
    (results as object[]).forEach((expected, i) => {
      expect(evaluated?.condition_results?.[i]).toMatchObject(expected);
    });
    expect(evaluated?.progress_pct).toBe(pct);
  });

  it.each([
    ["conditions that are text", { conditions: "items_finished" }],
    ["conditions that are an object", { conditions: { 0: good } }],
    ["no conditions field", { conditions: undefined }],
    ["a strange logic and goal type", { conditions: [good], condition_logic: 5, goal_type: 3 }],
    [
      "an end date that is a number",
      { goal_type: "ending", end_date: 20260101, conditions: [good] },
    ],
    [
      "an evaluated field of the wrong type",
      { conditions: [good], condition_results: "x", next_hint: 5 },
    ],
  ])("%s: evaluated without throwing", (_, fields) => {
    const [evaluated] = evaluate([goal(fields)], { setting, tasks });
    expect(evaluated).toBeDefined();
    expect(Number.isFinite(evaluated?.progress_pct)).toBe(true);
    expect(Array.isArray(evaluated?.condition_results)).toBe(true);
    expect(() => computeMissingItems(evaluated, contextFor({ setting, tasks }))).not.toThrow();
  });

  it("entries that are not goals are left out", () => {
    const evaluated = evaluate([null, 5, "goal", [], goal({ conditions: [good] })], {
      setting,
      tasks,
    });
    expect(evaluated).toHaveLength(1);
  });

  it(`10,000 conditions: results for all, only the first ${MAX_CONDITIONS} counted`, () => {
    const many = Array.from({ length: 10_000 }, () => ({ ...good, logic_op: "OR" }));
    const manyTasks = Array.from({ length: 2_000 }, finishedRun);
    const [evaluated] = evaluate([goal({ conditions: many })], { setting, tasks: manyTasks });
    const results = evaluated?.condition_results as ConditionResult[];
    expect(results).toHaveLength(10_000);
    expect(results.filter((r) => r.actual === 2_000)).toHaveLength(MAX_CONDITIONS);
    expect(results[MAX_CONDITIONS]).toMatchObject({ ...nothing, target: 2 });
    expect(evaluated?.progress_pct).toBe(100);
    const missing = computeMissingItems(evaluated, contextFor({ setting, tasks: manyTasks }));
    expect(missing.conditions).toHaveLength(10_000);
  });

  it("a group of 10,000 conditions counts only up to the same limit", () => {
    const members = Array.from({ length: 10_000 }, () => good);
    const [evaluated] = evaluate(
      [goal({ conditions: [good, { type: "group", conditions: members }] })],
      {
        setting,
        tasks,
      },
    );
    const group = evaluated?.condition_results?.[1] as { conditions: ConditionResult[] };
    expect(group.conditions).toHaveLength(10_000);
    expect(group.conditions.filter((r) => r.actual === 2)).toHaveLength(MAX_CONDITIONS - 1);
  });
});

describe("records the evaluator cannot read", () => {
  it("skips or reads around malformed tasks and log items", () => {
    const tasks = [
      null,
      "task",
      finishedRun(),
      task({ is_completed: true, completed_at: "yesterday-ish", hashtags: tags("run") }),
      task({ is_completed: true, completed_at: 5, hashtags: "run" }),
      task({
        is_completed: true,
        completed_at: setting.at(TODAY),
        hashtags: [null, { name: 3 }, { name: "RUN" }],
      }),
      task({
        is_completed: true,
        completed_at: setting.at(TODAY),
        deleted_at: setting.at(TODAY),
        hashtags: tags("run"),
      }),
      task({
        recurrence: "daily",
        due_date: 5,
        next_occurrence_date: {},
        title: null,
        created_at: "x",
      }),
      task({
        id: undefined,
        parent_todo_id: "abc",
        is_completed: true,
        completed_at: setting.at(TODAY),
      }),
    ];
    const logs = [
      null,
      logItem({ created_at: null }),
      logItem({ created_at: setting.at(TODAY), title: 5, hashtags: tags("run") }),
    ];
    const conditions = [
      { ...good, filters: [{ field: "hashtags", operator: "contains_any", value: ["run"] }] },
      {
        type: "logs_created",
        period_type: "day",
        filters: [{ field: "hashtags", operator: "contains_any", value: ["run"] }],
      },
      {
        type: "all_items_finished",
        period_type: "week",
        filters: [{ field: "item_type", operator: "eq", value: "today" }],
      },
    ];
    const [evaluated] = evaluate([goal({ conditions })], { setting, tasks, logs });
    const results = evaluated?.condition_results as ConditionResult[];
    expect(results[0]?.actual).toBe(2);
    expect(results[1]?.actual).toBe(1);
    expect(() =>
      computeMissingItems(evaluated, contextFor({ setting, tasks, logs })),
    ).not.toThrow();
  });

  it("an invalid now is read as the current time", () => {
    for (const now of [new Date(Number.NaN), "2026-03-11" as never, undefined as never]) {
      const context = createEvaluationContext({ tasks: [], logItems: [], now, preferences: null });
      expect(parseDay(context.today)).toBe(context.today);
      expect(() => evaluateGoals([goal({ conditions: [good] })], context)).not.toThrow();
    }
  });
});

describe("views and the hint line never throw on what they cannot read", () => {
  const odd: unknown[] = [
    null,
    5,
    goal({ conditions: [good], condition_results: [null] }),
    goal({
      conditions: [good],
      condition_results: [
        { kind: "condition", actual: "3", target: {}, daily_counts: "1111111", weekly_count: "2" },
      ],
    }),
    goal({
      conditions: [{ type: "group", conditions: [good] }],
      condition_results: [{ kind: "group", conditions: "x" }],
    }),
    goal({ goal_type: "ending", end_date: "2026-02-30", created_at: 7, progress_pct: "100" }),
    goal({ next_hint: { kind: "date", title: "Run", year: "2026", month: 13, day: 0 } }),
    goal({ next_hint: { kind: "weekday", title: { text: "Run" } } }),
  ];

  it.each(odd.map((g, i) => [i, g]))("#%s", (_, g) => {
    expect(() => {
      goalDisplayKind(g);
      habitModel(g, TODAY, "monday");
      isHabitDoneToday(g, new Date(), "sunday");
      countdownModel(g, TODAY);
      timeBoundModel(g, new Date());
      skillModel(g);
      plainModel(g);
      formatNextHint(g, "cs");
    }).not.toThrow();
    expect(plainModel(g).barPercent).toBeGreaterThanOrEqual(0);
  });

  it("reads a result with wrong value types as zero", () => {
    const g = odd[3] as Goal;
    expect(habitModel(g, TODAY).cells.every((cell) => cell.count === 0)).toBe(true);
    expect(skillModel(g)).toMatchObject({ total: 0, thisWeek: 0 });
  });
});
