import { describe, expect, it } from "vitest";
import { TODAY, ZONE_SETTINGS, evaluate, goal, tags, task } from "../../test/goal-fixtures.js";
import { addDays } from "../days.js";
import { goalProgress, groupResult, memberPercent } from "./aggregate.js";
import { readItems } from "./read.js";
import type { ConditionResult, GroupResult } from "./types.js";

const result = (actual: number, target: number): ConditionResult => ({
  kind: "condition",
  actual,
  target,
  met: actual >= target,
  progress_pct: target > 0 ? Math.round(Math.min((actual / target) * 100, 100)) : 0,
});

const cond = (period: string | null, logic_op?: string, interval?: number) => ({
  type: "items_finished",
  period_type: period,
  period_interval: interval,
  logic_op,
});

/** Progress of top-level items (conditions as stored) whose results are given. */
function progress(items: unknown[], results: (ConditionResult | GroupResult)[], logic = "AND") {
  return goalProgress(readItems(items, logic), results);
}

function group(innerLogic: "AND" | "OR", members: unknown[], results: ConditionResult[]) {
  const [read] = readItems(
    [{ type: "group", inner_logic: innerLogic, conditions: members }],
    "AND",
  );
  if (read?.item.kind !== "group") throw new Error("not a group");
  return groupResult(read.item.innerLogic, read.item.conditions, results);
}

describe("a goal's progress: AND binds before OR", () => {
  it.each([
    [
      "two conditions OR, 100% and 0%",
      [cond("week"), cond("week", "OR")],
      [result(3, 3), result(0, 1)],
      100,
    ],
    [
      "AND, one period: pooled 3 of 4",
      [cond("week"), cond("week", "AND")],
      [result(3, 3), result(0, 1)],
      75,
    ],
    [
      "AND, pooled counts are capped per item",
      [cond("week"), cond("week")],
      [result(9, 3), result(0, 1)],
      75,
    ],
    [
      "AND, different periods: average",
      [cond("week"), cond("month")],
      [result(3, 3), result(0, 1)],
      50,
    ],
    [
      "AND, different intervals: average",
      [cond("week"), cond("week", "AND", 2)],
      [result(3, 3), result(0, 1)],
      50,
    ],
    [
      "an interval on a year is ignored",
      [cond("year", undefined, 1), cond("year", "AND", 3)],
      [result(3, 3), result(0, 1)],
      75,
    ],
    [
      "A AND B OR C: best of (A,B) and C",
      [cond("week"), cond("month", "AND"), cond("day", "OR")],
      [result(1, 1), result(0, 1), result(3, 5)],
      60,
    ],
    [
      "A OR B AND C: best of A and (B,C)",
      [cond("week"), cond("week", "OR"), cond("week", "AND")],
      [result(1, 4), result(2, 2), result(1, 2)],
      75,
    ],
    [
      "no joiner falls back to the goal's logic (OR)",
      [cond("week"), cond("week")],
      [result(3, 3), result(0, 1)],
      100,
      "OR",
    ],
    [
      "an unknown joiner uses the goal's logic",
      [cond("week"), cond("week", "XOR")],
      [result(3, 3), result(0, 1)],
      100,
      "OR",
    ],
    [
      "an unknown goal logic is AND",
      [cond("week"), cond("week")],
      [result(3, 3), result(0, 1)],
      75,
      "NAND",
    ],
    [
      "the first item's joiner is ignored",
      [cond("week", "OR"), cond("week")],
      [result(3, 3), result(0, 1)],
      75,
    ],
    [
      "a run with a group averages percentages",
      [cond("week"), { type: "group", conditions: [cond("week")] }],
      [
        result(1, 2),
        { kind: "group", inner_logic: "AND", conditions: [], progress_pct: 100, met: true },
      ],
      75,
    ],
    [
      "a run of zero targets averages (all finished, nothing to do)",
      [{ type: "all_items_finished", period_type: "week" }],
      [{ ...result(0, 0), met: true, progress_pct: 100 }],
      100,
    ],
    [
      "an unreadable item counts nothing in its run",
      [cond("week"), { type: "dance" }],
      [result(2, 2), result(0, 1)],
      50,
    ],
    ["no items", [], [], 0],
  ] as const)("%s → %s", (_, items, results, expected, logic?: string) => {
    expect(progress([...items], [...results] as never, logic ?? "AND")).toBe(expected);
  });
});

describe("a group's progress", () => {
  it.each([
    [
      "OR: the best member",
      "OR",
      [cond("week"), cond("month")],
      [result(1, 4), result(2, 2)],
      100,
      true,
    ],
    [
      "AND, one shared period: pooled",
      "AND",
      [cond("week"), cond("week")],
      [result(3, 3), result(0, 1)],
      75,
      false,
    ],
    [
      "AND, a missing interval is 1",
      "AND",
      [cond("week", undefined, 1), cond("week")],
      [result(1, 1), result(0, 3)],
      25,
      false,
    ],
    [
      "AND, mixed periods: average",
      "AND",
      [cond("week"), cond("day")],
      [result(3, 3), result(0, 1)],
      50,
      false,
    ],
    [
      "AND, no positive target: average",
      "AND",
      [
        { type: "all_items_finished", period_type: "week" },
        { type: "all_items_finished", period_type: "week" },
      ],
      [
        { ...result(0, 0), progress_pct: 100 },
        { ...result(0, 0), progress_pct: 100 },
      ],
      100,
      true,
    ],
    [
      "AND, zero targets left out of the pool",
      "AND",
      [cond("week"), cond("week")],
      [result(1, 2), result(0, 0)],
      50,
      false,
    ],
    ["AND, all met", "AND", [cond("week"), cond("week")], [result(2, 2), result(5, 1)], 100, true],
    ["empty", "AND", [], [], 0, false],
  ] as const)("%s", (_, logic, members, results, pct, met) => {
    const g = group(logic, [...members], [...results]);
    expect(g).toMatchObject({ kind: "group", inner_logic: logic, progress_pct: pct, met });
  });

  it("reads a member's percentage from its result, else from its counts", () => {
    expect(memberPercent({ progress_pct: 140 })).toBe(100);
    expect(memberPercent({ actual: 1, target: 4 })).toBe(25);
    expect(memberPercent({ actual: 3, target: 0 })).toBe(0);
    expect(memberPercent({ progress_pct: "50", actual: 1, target: 2 })).toBe(50);
  });
});

describe.each(ZONE_SETTINGS)("aggregation through the evaluator, $name", (s) => {
  const run = (n: number, tag: string) =>
    Array.from({ length: n }, () =>
      task({ is_completed: true, completed_at: s.at(TODAY, 9), hashtags: tags(tag) }),
    );
  const tagged = (tag: string, target: number, period = "week", logic_op?: string) => ({
    type: "items_finished",
    period_type: period,
    target_count: target,
    filters: [{ field: "hashtags", operator: "contains_any", value: [tag] }],
    logic_op,
  });
  const tasks = [...run(3, "run"), ...run(1, "swim")];

  it.each([
    ["run 3/3 AND read 0/1, same week", [tagged("run", 3), tagged("read", 1)], 75],
    ["run 3/3 AND read 0/1 over a month", [tagged("run", 3), tagged("read", 1, "month")], 50],
    ["run 3/3 OR read 0/1", [tagged("run", 3), tagged("read", 1, "week", "OR")], 100],
    [
      "read 0/1 AND swim 1/2 OR run 3/4",
      [tagged("read", 1), tagged("swim", 2), tagged("run", 4, "week", "OR")],
      75,
    ],
    [
      "an AND group of run and read, OR swim 1/4",
      [
        { type: "group", conditions: [tagged("run", 3), tagged("read", 3)] },
        tagged("swim", 4, "week", "OR"),
      ],
      50,
    ],
  ])("%s → %s%%", (_, conditions, pct) => {
    const [evaluated] = evaluate([goal({ conditions: conditions as never })], {
      setting: s,
      tasks,
    });
    expect(evaluated?.progress_pct).toBe(pct);
    expect(evaluated?.condition_results).toHaveLength(conditions.length);
  });

  it.each([
    ["ending, end yesterday", { goal_type: "ending", end_date: addDays(TODAY, -1) }, true],
    ["ending, end today", { goal_type: "ending", end_date: TODAY }, false],
    [
      "ending, end as a timestamp",
      { goal_type: "ending", end_date: `${addDays(TODAY, -1)}T23:00:00Z` },
      true,
    ],
    ["ending without an end date", { goal_type: "ending", end_date: null }, false],
    ["ongoing with a past end date", { goal_type: "ongoing", end_date: "2020-01-01" }, false],
  ])("expired: %s", (_, fields, expired) => {
    const [evaluated] = evaluate([goal(fields)], { setting: s });
    expect(evaluated?.is_expired).toBe(expired);
  });
});
