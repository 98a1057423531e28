// The goal definition check that the client's import and the service's requests share: what it
// accepts (with the defaults it fills in) and, for each kind of fault, the path it names and what
// that field must be.

import { describe, expect, it } from "vitest";
import { checkGoalDefinition, GoalInvalid } from "./definition.js";

const RUN = {
  type: "items_finished",
  target_count: 3,
  period_type: "week",
  period_interval: 1,
  filter_logic: "AND",
  filters: [{ field: "hashtags", operator: "contains_any", value: ["run"] }],
};
const GROUP = { type: "group", inner_logic: "AND", logic_op: null, conditions: [RUN] };
const TIMES = {
  key: "times",
  label: "Times",
  value_type: "number",
  default_value: 3,
  bindings: [{ path: "conditions.0.conditions.0.target_count", mode: "replace", template: null }],
};
const GOAL = {
  title: "Run {{times}} times",
  description: null,
  goal_type: "ongoing",
  end_date: null,
  conditions: [GROUP],
  condition_logic: "AND",
  configurable_fields: [TIMES],
  configurable_values: { times: 3 },
};

type Change = Record<string, unknown>;
const withGoal = (change: Change) => ({ ...GOAL, ...change });
const withCondition = (change: Change) =>
  withGoal({ conditions: [{ ...GROUP, conditions: [{ ...RUN, ...change }] }] });
const withFilter = (filter: Change) => withCondition({ filters: [filter] });
const withField = (change: Change) =>
  withGoal({ configurable_fields: [{ ...TIMES, ...change }], configurable_values: {} });
const withValue = (value_type: string, value: unknown) =>
  withGoal({
    configurable_fields: [{ key: "v", label: "V", value_type, bindings: [] }],
    configurable_values: { v: value },
  });

/** The fault as "path: expected", or "ok". */
function verdict(raw: Change): string {
  try {
    checkGoalDefinition(raw, "seed");
    return "ok";
  } catch (error) {
    if (error instanceof GoalInvalid) return `${error.field}: ${error.expected}`;
    throw error;
  }
}

const FILTER = "conditions.0.conditions.0.filters.0";

describe("checking a goal definition", () => {
  it("fills in the seed, the end date's day and a field's label", () => {
    const checked = checkGoalDefinition(
      {
        ...GOAL,
        end_date: "2026-12-31T10:00:00Z",
        configurable_fields: [{ ...TIMES, label: undefined }],
      },
      "seed",
    );
    expect(checked).toMatchObject({
      icon_seed: "seed",
      end_date: "2026-12-31",
      configurable_fields: [{ key: "times", label: "times" }],
    });
    expect(checkGoalDefinition({ ...GOAL, icon_seed: "mine" }, "seed").icon_seed).toBe("mine");
  });

  it.each([
    [
      "a countdown without conditions",
      withGoal({
        conditions: [],
        goal_type: "ending",
        end_date: "2026-12-31",
        configurable_fields: [],
        configurable_values: {},
      }),
    ],
    [
      "a bare condition beside a group",
      withGoal({ conditions: [GROUP, { ...RUN, logic_op: "OR" }] }),
    ],
    ["an empty end date", withGoal({ end_date: "" })],
    [
      "absent fields and values",
      withGoal({ configurable_fields: undefined, configurable_values: null }),
    ],
    [
      "every filter field",
      withCondition({
        filters: [
          { field: "effort_category", operator: "eq", value: "exercise" },
          { field: "finished_on_time", operator: "eq", value: false },
          { field: "contains_word", operator: "eq", value: "report" },
          { field: "item_type", operator: "eq", value: "quorvel" },
          { field: "duration_minutes", operator: "between", value: [0, 30] },
          { field: "created_at", operator: "eq", value: 7 },
          { field: "completed_at", operator: "between", value: [6, 9] },
        ],
      }),
    ],
    [
      "every value type",
      withGoal({
        configurable_fields: [
          "text",
          "number",
          "boolean",
          "date",
          "choice",
          "period_type",
          "tags",
          "number_range",
        ].map((value_type, i) => ({ key: `v${i}`, value_type, bindings: [] })),
        configurable_values: {
          v0: "five",
          v1: 5,
          v2: true,
          v3: "2026-12-31",
          v4: "work",
          v5: "",
          v6: ["a"],
          v7: [1, 2],
        },
      }),
    ],
    [
      "a template binding on the title",
      withField({
        bindings: [{ path: "title", mode: "template", template: "Run {{times}} times" }],
      }),
    ],
  ])("accepts %s", (_name, raw) => {
    expect(verdict(raw)).toBe("ok");
  });

  const many = Array.from({ length: 101 }, () => RUN);

  it.each([
    // The document's own fields, in the order an export is read.
    ["a blank title", withGoal({ title: " " }), "title: goalExpectTitle"],
    ["a title past 500 characters", withGoal({ title: "x".repeat(501) }), "title: goalExpectTitle"],
    ["an unknown goal type", withGoal({ goal_type: "forever" }), "goal_type: goalExpectGoalType"],
    [
      "no condition logic",
      withGoal({ condition_logic: undefined }),
      "condition_logic: goalExpectLogic",
    ],
    ["no conditions", withGoal({ conditions: undefined }), "conditions: goalExpectList"],
    [
      "fields that are no list",
      withGoal({ configurable_fields: {} }),
      "configurable_fields: goalExpectList",
    ],
    [
      "values that are no object",
      withGoal({ configurable_values: [] }),
      "configurable_values: goalExpectObject",
    ],
    ["a numeric seed", withGoal({ icon_seed: 7 }), "icon_seed: goalExpectText"],
    ["a numeric description", withGoal({ description: 7 }), "description: goalExpectTextOrNull"],
    [
      "an end date that is no day",
      withGoal({ end_date: "2026-02-30" }),
      "end_date: goalExpectDayOrNull",
    ],
    ["a numeric end date", withGoal({ end_date: 20260101 }), "end_date: goalExpectDayOrNull"],
    // The conditions.
    [
      "101 conditions in a group",
      withGoal({ conditions: [{ ...GROUP, conditions: many }] }),
      "conditions: goalExpectFewerConditions",
    ],
    [
      "a condition that is no object",
      withGoal({ conditions: [GROUP, 3] }),
      "conditions.1: goalExpectObject",
    ],
    [
      "a group in a group",
      withGoal({ conditions: [{ ...GROUP, conditions: [RUN, GROUP] }] }),
      "conditions.0.conditions.1: goalExpectNoNestedGroup",
    ],
    [
      "a group whose conditions are no list",
      withGoal({ conditions: [{ ...GROUP, conditions: {} }] }),
      "conditions.0.conditions: goalExpectList",
    ],
    [
      "a group's unknown inner logic",
      withGoal({ conditions: [{ ...GROUP, inner_logic: "XOR" }] }),
      "conditions.0.inner_logic: goalExpectLogic",
    ],
    [
      "a member's unknown joiner",
      withCondition({ logic_op: "XOR" }),
      "conditions.0.conditions.0.logic_op: goalExpectLogic",
    ],
    [
      "an unknown condition type",
      withCondition({ type: "pages_read" }),
      "conditions.0.conditions.0.type: goalExpectConditionType",
    ],
    [
      "a target of zero",
      withCondition({ target_count: 0 }),
      "conditions.0.conditions.0.target_count: goalExpectPositiveInteger",
    ],
    [
      "an unknown period",
      withCondition({ period_type: "fortnight" }),
      "conditions.0.conditions.0.period_type: goalExpectPeriod",
    ],
    [
      "an interval of 1.5",
      withCondition({ period_interval: 1.5 }),
      "conditions.0.conditions.0.period_interval: goalExpectPositiveInteger",
    ],
    [
      "filters that are no list",
      withCondition({ filters: "run" }),
      "conditions.0.conditions.0.filters: goalExpectList",
    ],
    [
      "51 filters",
      withCondition({ filters: Array.from({ length: 51 }, () => RUN.filters[0]) }),
      "conditions.0.conditions.0.filters: goalExpectFewerItems",
    ],
    // The filters.
    [
      "a filter that is no object",
      withFilter(null as unknown as Change),
      `${FILTER}: goalExpectObject`,
    ],
    [
      "an unknown filter field",
      withFilter({ field: "mood", operator: "eq", value: 1 }),
      `${FILTER}.field: goalExpectFilterField`,
    ],
    [
      "a field named like an object's own",
      withFilter({ field: "constructor", operator: "eq", value: 1 }),
      `${FILTER}.field: goalExpectFilterField`,
    ],
    [
      "an operator the field lacks",
      withFilter({ field: "hashtags", operator: "eq", value: [] }),
      `${FILTER}.operator: goalExpectOperator`,
    ],
    [
      "hashtags given as text",
      withFilter({ field: "hashtags", operator: "contains_any", value: "run" }),
      `${FILTER}.value: goalExpectTags`,
    ],
    [
      "201 hashtags",
      withFilter({ field: "hashtags", operator: "contains_all", value: Array(201).fill("a") }),
      `${FILTER}.value: goalExpectTags`,
    ],
    [
      "an unknown category",
      withFilter({ field: "effort_category", operator: "eq", value: "gym" }),
      `${FILTER}.value: goalExpectCategory`,
    ],
    [
      "on time given as text",
      withFilter({ field: "finished_on_time", operator: "eq", value: "yes" }),
      `${FILTER}.value: goalExpectBoolean`,
    ],
    [
      "a word past 500 characters",
      withFilter({ field: "contains_word", operator: "eq", value: "x".repeat(501) }),
      `${FILTER}.value: goalExpectText`,
    ],
    [
      "an unknown item type",
      withFilter({ field: "item_type", operator: "eq", value: "weekly" }),
      `${FILTER}.value: goalExpectItemType`,
    ],
    [
      "a negative time spent",
      withFilter({ field: "duration_minutes", operator: "gte", value: -5 }),
      `${FILTER}.value: goalExpectNumber`,
    ],
    [
      "a one-sided between",
      withFilter({ field: "duration_minutes", operator: "between", value: [5] }),
      `${FILTER}.value: goalExpectNumberPair`,
    ],
    [
      "an hour of 7.5",
      withFilter({ field: "created_at", operator: "lte", value: 7.5 }),
      `${FILTER}.value: goalExpectHour`,
    ],
    [
      "hours up to 24",
      withFilter({ field: "completed_at", operator: "between", value: [6, 24] }),
      `${FILTER}.value: goalExpectHourPair`,
    ],
    // The configurable fields and their bindings.
    [
      "51 fields",
      withGoal({ configurable_fields: Array(51).fill(TIMES) }),
      "configurable_fields: goalExpectFewerItems",
    ],
    [
      "a field that is no object",
      withGoal({ configurable_fields: [3] }),
      "configurable_fields.0: goalExpectObject",
    ],
    [
      "a key starting with a digit",
      withField({ key: "2nd" }),
      "configurable_fields.0.key: goalExpectKey",
    ],
    [
      "a key used twice",
      withGoal({ configurable_fields: [TIMES, { ...TIMES, key: "Times" }] }),
      "configurable_fields.1.key: goalExpectKey",
    ],
    ["a numeric label", withField({ label: 3 }), "configurable_fields.0.label: goalExpectText"],
    [
      "an unknown value type",
      withField({ value_type: "colour" }),
      "configurable_fields.0.value_type: goalExpectValueType",
    ],
    [
      "required given as text",
      withField({ required: "yes" }),
      "configurable_fields.0.required: goalExpectBoolean",
    ],
    [
      "a default of another type",
      withField({ default_value: "three" }),
      "configurable_fields.0.default_value: goalExpectConfigValue",
    ],
    [
      "an option without a label",
      withField({ options: [{ value: 1 }] }),
      "configurable_fields.0.options.0: goalExpectObject",
    ],
    [
      "bindings that are no list",
      withField({ bindings: {} }),
      "configurable_fields.0.bindings: goalExpectList",
    ],
    [
      "a binding outside the goal",
      withField({ bindings: [{ path: "__proto__.polluted", mode: "replace" }] }),
      "configurable_fields.0.bindings.0.path: goalExpectBindingPath",
    ],
    [
      "a binding to a condition the goal lacks",
      withField({
        bindings: [{ path: "conditions.3.conditions.0.target_count", mode: "replace" }],
      }),
      "configurable_fields.0.bindings.0.path: goalExpectBindingPath",
    ],
    [
      "a template binding without its text",
      withField({ bindings: [{ path: "title", mode: "template" }] }),
      "configurable_fields.0.bindings.0.mode: goalExpectBindingMode",
    ],
    // The values.
    [
      "a value without its field",
      withGoal({ configurable_values: { pages: 3 } }),
      "configurable_values.pages: goalExpectNoSuchConfigField",
    ],
    [
      "a number given as text",
      withValue("number", "3"),
      "configurable_values.v: goalExpectConfigValue",
    ],
    [
      "a date that is no day",
      withValue("date", "2026-02-30"),
      "configurable_values.v: goalExpectConfigValue",
    ],
    [
      "a choice given as a number",
      withValue("choice", 3),
      "configurable_values.v: goalExpectConfigValue",
    ],
    [
      "an unknown period value",
      withValue("period_type", "fortnight"),
      "configurable_values.v: goalExpectConfigValue",
    ],
    [
      "tags given as text",
      withValue("tags", "run, gym"),
      "configurable_values.v: goalExpectConfigValue",
    ],
    [
      "a range holding text",
      withValue("number_range", [10, "30"]),
      "configurable_values.v: goalExpectConfigValue",
    ],
  ])("refuses %s, naming the field", (_name, raw, named) => {
    expect(verdict(raw)).toBe(named);
  });

  it("names the counts a refused list holds", () => {
    try {
      checkGoalDefinition(withGoal({ conditions: [{ ...GROUP, conditions: many }] }), "seed");
      expect.unreachable();
    } catch (error) {
      expect(error).toMatchObject({ params: { max: "100", count: "101" } });
    }
  });
});
