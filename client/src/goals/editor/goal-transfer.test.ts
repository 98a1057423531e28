// Reading goal exports back: what is accepted, and for bad files the message that names the
// fault (nothing is built from them), worded from the domain's check. The export written here
// reads back as the same goal.

import { formatMessage, type Goal, type MessageDescriptor } from "@quorvel/domain";
import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { exportGoal, parseGoalImport } from "./goal-transfer";

const RUNS = {
  type: "group",
  inner_logic: "AND",
  logic_op: null,
  conditions: [
    {
      type: "items_finished",
      target_count: 3,
      period_type: "week",
      period_interval: 1,
      filter_logic: "AND",
      filters: [{ field: "hashtags", operator: "contains_any", value: ["run"] }],
    },
  ],
};

const GOAL = {
  title: "Run {{times}} times",
  description: null,
  goal_type: "ongoing",
  end_date: null,
  conditions: [RUNS],
  condition_logic: "AND",
  configurable_fields: [
    {
      key: "times",
      label: "Times",
      value_type: "number",
      default_value: 3,
      bindings: [
        { path: "conditions.0.conditions.0.target_count", mode: "replace", template: null },
      ],
    },
  ],
  configurable_values: { times: 3 },
};

const withGoal = (change: Record<string, unknown>) =>
  JSON.stringify({ kind: "quorvel.goal", version: 1, goal: { ...GOAL, ...change } });

const withCondition = (condition: Record<string, unknown>) =>
  withGoal({ conditions: [{ ...RUNS, conditions: [{ ...RUNS.conditions[0], ...condition }] }] });

const catalogue = JSON.parse(
  readFileSync(new URL("../../../public/locales/en/common.json", import.meta.url), "utf8"),
) as Record<string, unknown>;

/** The descriptors in a message (and its values) whose key the catalogue lacks or words
 * otherwise. */
function catalogued(message: MessageDescriptor): string[] {
  const text = message.key
    .split(".")
    .reduce<unknown>((node, part) => (node as Record<string, unknown>)?.[part], catalogue);
  const nested = Object.values(message.values ?? {}).flatMap((value) =>
    typeof value === "object" && !Array.isArray(value) ? catalogued(value) : [],
  );
  return text === message.defaultValue ? nested : [message.key, ...nested];
}

const textOf = (text: string) => {
  const result = parseGoalImport(text);
  return result.ok ? "ok" : formatMessage(result.message);
};

describe("reading a goal export", () => {
  it("reads back what was exported, private and with its icon seed", () => {
    const exported = exportGoal({ ...GOAL, id: 4, icon_seed: "abc", is_public: true } as Goal);
    expect(exported).toContain('\n  "kind": "quorvel.goal"');
    const result = parseGoalImport(exported);
    expect(result).toEqual({ ok: true, goal: { ...GOAL, icon_seed: "abc", is_public: false } });
  });

  it("accepts a bare goal, and reads a version 2 document as a bare goal", () => {
    expect(textOf(JSON.stringify(GOAL))).toBe("ok");
    expect(textOf(JSON.stringify({ kind: "quorvel.goal", version: 2, goal: GOAL }))).toBe(
      "goal export must include a title.",
    );
  });

  const thousands = Array.from({ length: 10_000 }, () => RUNS.conditions[0]);

  it.each([
    ["not JSON", "{ title: ", "Paste valid JSON."],
    ["not an object", "[1, 2]", "Paste a valid goal export."],
    ["a blank title", withGoal({ title: "  " }), "goal export must include a title."],
    [
      "an unknown goal type",
      withGoal({ goal_type: "forever" }),
      "goal export must include a valid goal type.",
    ],
    [
      "an unknown logic",
      withGoal({ condition_logic: "XOR" }),
      "goal export must include a valid condition logic.",
    ],
    ["conditions not a list", withGoal({ conditions: {} }), "goal export must include conditions."],
    [
      "fields not a list",
      withGoal({ configurable_fields: {} }),
      "goal export configurable fields must be an array.",
    ],
    [
      "values not an object",
      withGoal({ configurable_values: [] }),
      "goal export configurable values must be an object.",
    ],
    ["a numeric seed", withGoal({ icon_seed: 7 }), "goal export icon seed must be a string."],
    ["a numeric description", withGoal({ description: 7 }), "description must be a string or null"],
    ["a numeric end date", withGoal({ end_date: 20260101 }), "end_date must be a string or null"],
    [
      "an unknown condition type",
      withCondition({ type: "items_dreamt" }),
      'group 1, condition 1 has an unknown type "items_dreamt".',
    ],
    [
      "an unknown top-level condition type",
      withGoal({ conditions: [RUNS, { type: "telepathy", logic_op: "OR" }] }),
      'condition 2 has an unknown type "telepathy".',
    ],
    [
      "hashtags given as text",
      withCondition({ filters: [{ field: "hashtags", operator: "contains_any", value: "run" }] }),
      "group 1, condition 1, filter 1 (hashtags): the value must be a list of tag names.",
    ],
    [
      "an hour given as text",
      withCondition({ filters: [{ field: "created_at", operator: "gte", value: "7" }] }),
      "group 1, condition 1, filter 1 (created_at): the value must be an hour from 0 to 23 (two for between).",
    ],
    [
      "a one-sided between",
      withCondition({ filters: [{ field: "duration_minutes", operator: "between", value: [5] }] }),
      "group 1, condition 1, filter 1 (duration_minutes): the value must be a number of minutes (two for between).",
    ],
    [
      "an unknown filter field",
      withCondition({ filters: [{ field: "mood", operator: "eq", value: 1 }] }),
      'group 1, condition 1, filter 1: unknown field "mood".',
    ],
    [
      "a group in a group",
      withGoal({ conditions: [{ ...RUNS, conditions: [RUNS.conditions[0], RUNS] }] }),
      "group 1, condition 2 is a group inside a group; groups cannot be nested.",
    ],
    [
      "10,000 conditions",
      withGoal({ conditions: [{ ...RUNS, conditions: thousands }] }),
      "The goal has 10000 conditions; at most 100 are allowed.",
    ],
    [
      "a target of zero",
      withCondition({ target_count: 0 }),
      "group 1, condition 1: the target must be a whole number of at least 1.",
    ],
    [
      "a configurable value of the wrong type",
      withGoal({ configurable_values: { times: "three" } }),
      'Configurable value "times" must be of type Number.',
    ],
    [
      "a value without its field",
      withGoal({ configurable_values: { pages: 3 } }),
      'Configurable value "pages" has no field.',
    ],
    // What the service refused too, now refused on reading.
    [
      "a title past 500 characters",
      withGoal({ title: "x".repeat(501) }),
      "goal export title must be at most 500 characters.",
    ],
    [
      "an end date that is no day",
      withGoal({ end_date: "2026-02-30" }),
      "end_date must be a date written yyyy-MM-dd, or null",
    ],
    [
      "a joiner inside a group",
      withCondition({ logic_op: "XOR" }),
      "group 1, condition 1: logic_op must be AND or OR.",
    ],
    [
      "a negative time spent",
      withCondition({ filters: [{ field: "duration_minutes", operator: "gte", value: -5 }] }),
      "group 1, condition 1, filter 1 (duration_minutes): the value must be a number of minutes (two for between).",
    ],
    [
      "a filter field named like an object's own",
      withCondition({ filters: [{ field: "constructor", operator: "eq", value: 1 }] }),
      'group 1, condition 1, filter 1: unknown field "constructor".',
    ],
    [
      "a key used twice",
      withGoal({
        configurable_fields: [GOAL.configurable_fields[0], { key: "Times", value_type: "text" }],
      }),
      "Configurable field 2 needs a key of its own: a letter, then letters, digits or _.",
    ],
    [
      "a binding to a condition the goal lacks",
      withGoal({
        configurable_fields: [
          {
            ...GOAL.configurable_fields[0],
            bindings: [{ path: "conditions.4.conditions.0.target_count", mode: "replace" }],
          },
        ],
      }),
      'Configurable field "times", binding 1: the path names no part of this goal a value may set.',
    ],
  ])("refuses %s, naming it", (_name, text, message) => {
    expect(textOf(text)).toBe(message);
    // The screen shows the catalogue's text: it must be the same English.
    const result = parseGoalImport(text);
    if (!result.ok) expect(catalogued(result.message)).toEqual([]);
  });
});
