// Filters judged through the evaluator: one candidate task (or log item) and a condition of the
// given type with the given filters; the candidate matches when it is counted.

import { describe, expect, it } from "vitest";
import {
  TODAY,
  ZONE_SETTINGS,
  evaluateOne,
  logItem,
  tags,
  task,
  type ZoneSetting,
} from "../../test/goal-fixtures.js";
import { addDays } from "../days.js";
import type { ConditionResult } from "./types.js";

const YESTERDAY = addDays(TODAY, -1);
const TOMORROW = addDays(TODAY, 1);

type Type = "items_finished" | "items_created" | "all_items_finished";

interface Case {
  name: string;
  type?: Type;
  filters: unknown[];
  logic?: string;
  /** Fields of the candidate; times are built per zone setting. */
  fields: (s: ZoneSetting) => Record<string, unknown>;
  matches: boolean;
}

/** Completed at 10:00 today, created at 08:00 five days ago: counted in any week-window mode. */
const finished = (s: ZoneSetting, more: Record<string, unknown> = {}) => ({
  is_completed: true,
  completed_at: s.at(TODAY, 10),
  created_at: s.at(TODAY, 8),
  ...more,
});

function counted(s: ZoneSetting, c: Case, extra: Record<string, unknown>[] = []): number {
  const type = c.type ?? "items_finished";
  const candidate = task(c.fields(s));
  const result = evaluateOne(
    {
      type,
      period_type: type === "all_items_finished" ? null : "week",
      target_count: 1,
      filters: c.filters,
      filter_logic: c.logic,
    },
    { setting: s, tasks: [candidate, ...extra] },
  ).condition_results?.[0] as ConditionResult;
  return type === "all_items_finished" ? result.target : result.actual;
}

const f = (field: string, operator: string, value: unknown) => ({ field, operator, value });

const CASES: Case[] = [
  // hashtags: case-insensitive names; contains_all needs every one; bad values match nothing
  {
    name: "hashtags any",
    filters: [f("hashtags", "contains_any", ["Run", "swim"])],
    fields: (s) => finished(s, { hashtags: tags("run") }),
    matches: true,
  },
  {
    name: "hashtags any, none present",
    filters: [f("hashtags", "contains_any", ["swim"])],
    fields: (s) => finished(s, { hashtags: tags("run") }),
    matches: false,
  },
  {
    name: "hashtags all, one missing",
    filters: [f("hashtags", "contains_all", ["run", "swim"])],
    fields: (s) => finished(s, { hashtags: tags("run") }),
    matches: false,
  },
  {
    name: "hashtags all present",
    filters: [f("hashtags", "contains_all", ["run", "swim"])],
    fields: (s) => finished(s, { hashtags: tags("RUN", "Swim") }),
    matches: true,
  },
  {
    name: "hashtags value not a list",
    filters: [f("hashtags", "contains_any", "run")],
    fields: (s) => finished(s, { hashtags: tags("run") }),
    matches: false,
  },
  {
    name: "hashtags empty list",
    filters: [f("hashtags", "contains_any", [])],
    fields: (s) => finished(s, { hashtags: tags("run") }),
    matches: false,
  },
  // effort_category
  {
    name: "effort equal",
    filters: [f("effort_category", "eq", "exercise")],
    fields: (s) => finished(s, { effort_category: "exercise" }),
    matches: true,
  },
  {
    name: "effort different",
    filters: [f("effort_category", "eq", "exercise")],
    fields: (s) => finished(s, { effort_category: "work" }),
    matches: false,
  },
  // finished_on_time: local completion time against the due day and time, as text
  {
    name: "on time, no due time",
    filters: [f("finished_on_time", "eq", true)],
    fields: (s) => finished(s, { due_date: TODAY }),
    matches: true,
  },
  {
    name: "on time at the due minute",
    filters: [f("finished_on_time", "eq", true)],
    fields: (s) => finished(s, { due_date: TODAY, due_time: "10:00" }),
    matches: true,
  },
  {
    name: "late by the due time (9:5 normalised)",
    filters: [f("finished_on_time", "eq", true)],
    fields: (s) => finished(s, { due_date: TODAY, due_time: "9:5" }),
    matches: false,
  },
  {
    name: "late by the day",
    filters: [f("finished_on_time", "eq", true)],
    fields: (s) => finished(s, { due_date: YESTERDAY }),
    matches: false,
  },
  {
    name: "late, asked for late",
    filters: [f("finished_on_time", "eq", false)],
    fields: (s) => finished(s, { due_date: YESTERDAY }),
    matches: true,
  },
  {
    name: "no due date is not late",
    filters: [f("finished_on_time", "eq", false)],
    fields: (s) => finished(s),
    matches: false,
  },
  {
    name: "no due date is not on time",
    filters: [f("finished_on_time", "eq", true)],
    fields: (s) => finished(s),
    matches: false,
  },
  // contains_word
  {
    name: "word in title",
    filters: [f("contains_word", "eq", "GYM")],
    fields: (s) => finished(s, { title: "Evening gym session" }),
    matches: true,
  },
  {
    name: "word not in title",
    filters: [f("contains_word", "eq", "pool")],
    fields: (s) => finished(s, { title: "Evening gym session" }),
    matches: false,
  },
  // item_type
  {
    name: "recurring when finished: an instance",
    filters: [f("item_type", "eq", "recurring")],
    fields: (s) => finished(s, { parent_recurring_id: 7 }),
    matches: true,
  },
  {
    name: "recurring when finished: not an instance",
    filters: [f("item_type", "eq", "recurring")],
    fields: (s) => finished(s, { recurrence: { type: "daily" } }),
    matches: false,
  },
  {
    name: "recurring when created: has a rule",
    type: "items_created",
    filters: [f("item_type", "eq", "recurring")],
    fields: (s) => ({ created_at: s.at(TODAY, 8), recurrence: { type: "daily" } }),
    matches: true,
  },
  {
    name: "someday",
    filters: [f("item_type", "eq", "someday")],
    fields: (s) => finished(s, { someday: true }),
    matches: true,
  },
  {
    name: "past due when finished: late",
    filters: [f("item_type", "eq", "quorvel")],
    fields: (s) => finished(s, { due_date: YESTERDAY }),
    matches: true,
  },
  {
    name: "past due when finished: on time",
    filters: [f("item_type", "eq", "quorvel")],
    fields: (s) => finished(s, { due_date: TODAY }),
    matches: false,
  },
  {
    name: "past due, open, due yesterday",
    type: "all_items_finished",
    filters: [f("item_type", "eq", "quorvel")],
    fields: () => ({ due_date: YESTERDAY }),
    matches: true,
  },
  {
    name: "past due, open, due today",
    type: "all_items_finished",
    filters: [f("item_type", "eq", "quorvel")],
    fields: () => ({ due_date: TODAY }),
    matches: false,
  },
  {
    name: "past due without a due date",
    type: "all_items_finished",
    filters: [f("item_type", "eq", "quorvel")],
    fields: () => ({}),
    matches: false,
  },
  {
    name: "unknown item type",
    filters: [f("item_type", "eq", "weekly")],
    fields: (s) => finished(s),
    matches: false,
  },
  // today's agenda
  ...(
    [
      ["pinned to an earlier day", { pinned_to_today_date: YESTERDAY, due_date: TOMORROW }, true],
      [
        "pinned to a later day, due tomorrow",
        { pinned_to_today_date: TOMORROW, due_date: TOMORROW },
        false,
      ],
      ["hidden from the agenda, due today", { hide_from_agenda: true, due_date: TODAY }, false],
      ["due today", { due_date: TODAY }, true],
      [
        "finish-between ending today",
        { finish_between_start: YESTERDAY, finish_between_end: TODAY },
        true,
      ],
      [
        "recurring, next occurrence today",
        { recurrence: { type: "daily" }, next_occurrence_date: TODAY },
        true,
      ],
      [
        "recurring, starts tomorrow",
        { recurrence: { type: "daily", start_date: TOMORROW }, next_occurrence_date: TODAY },
        false,
      ],
      ["undated, created today", { created_at: "today" }, true],
      ["undated, created yesterday", { created_at: "yesterday" }, false],
      ["undated someday task created today", { created_at: "today", someday: true }, false],
      ["undated stale task created today", { created_at: "today", is_stale: true }, false],
    ] as const
  ).map(([name, rowFields, matches]): Case => ({
    name: `today's agenda: ${name}`,
    type: "all_items_finished",
    filters: [f("item_type", "eq", "today")],
    fields: (s) => ({
      ...rowFields,
      created_at:
        (rowFields as { created_at?: string }).created_at === "today"
          ? s.at(TODAY, 0, 30)
          : s.at(YESTERDAY, 23, 30),
    }),
    matches,
  })),
  // duration_minutes
  {
    name: "duration gte",
    filters: [f("duration_minutes", "gte", 30)],
    fields: (s) => finished(s, { duration_minutes: 30 }),
    matches: true,
  },
  {
    name: "duration lte",
    filters: [f("duration_minutes", "lte", 20)],
    fields: (s) => finished(s, { duration_minutes: 30 }),
    matches: false,
  },
  {
    name: "duration eq",
    filters: [f("duration_minutes", "eq", 30)],
    fields: (s) => finished(s, { duration_minutes: 30 }),
    matches: true,
  },
  {
    name: "duration between (inclusive)",
    filters: [f("duration_minutes", "between", [30, 40])],
    fields: (s) => finished(s, { duration_minutes: 40 }),
    matches: true,
  },
  {
    name: "duration between, outside",
    filters: [f("duration_minutes", "between", [31, 40])],
    fields: (s) => finished(s, { duration_minutes: 30 }),
    matches: false,
  },
  {
    name: "duration that is not a number",
    filters: [f("duration_minutes", "gte", 0)],
    fields: (s) => finished(s, { duration_minutes: "30" }),
    matches: false,
  },
  {
    name: "duration value of the wrong type",
    filters: [f("duration_minutes", "gte", "10")],
    fields: (s) => finished(s, { duration_minutes: 30 }),
    matches: false,
  },
  {
    name: "between with one bound",
    filters: [f("duration_minutes", "between", [10])],
    fields: (s) => finished(s, { duration_minutes: 30 }),
    matches: false,
  },
  // created_at and completed_at: the local hour
  {
    name: "created hour gte",
    filters: [f("created_at", "gte", 8)],
    fields: (s) => finished(s),
    matches: true,
  },
  {
    name: "created hour lte",
    filters: [f("created_at", "lte", 7)],
    fields: (s) => finished(s),
    matches: false,
  },
  {
    name: "created hour between",
    filters: [f("created_at", "between", [6, 8])],
    fields: (s) => finished(s),
    matches: true,
  },
  {
    name: "completed hour eq",
    filters: [f("completed_at", "eq", 10)],
    fields: (s) => finished(s),
    matches: true,
  },
  {
    name: "completed hour between, outside",
    filters: [f("completed_at", "between", [11, 23])],
    fields: (s) => finished(s),
    matches: false,
  },
  {
    name: "completed hour of an open task",
    type: "items_created",
    filters: [f("completed_at", "gte", 0)],
    fields: (s) => ({ created_at: s.at(TODAY, 8) }),
    matches: false,
  },
  // filters that do not apply are dropped; the logic joins the rest
  {
    name: "only an unknown field",
    filters: [f("mood", "eq", "happy")],
    fields: (s) => finished(s),
    matches: true,
  },
  {
    name: "unknown field AND a false one",
    filters: [f("mood", "eq", "x"), f("effort_category", "eq", "work")],
    fields: (s) => finished(s),
    matches: false,
  },
  {
    name: "unknown field OR a false one",
    logic: "OR",
    filters: [f("mood", "eq", "x"), f("effort_category", "eq", "work")],
    fields: (s) => finished(s),
    matches: false,
  },
  {
    name: "false OR true",
    logic: "OR",
    filters: [f("effort_category", "eq", "work"), f("duration_minutes", "gte", 5)],
    fields: (s) => finished(s, { duration_minutes: 5 }),
    matches: true,
  },
  {
    name: "true AND false",
    filters: [f("effort_category", "eq", "work"), f("duration_minutes", "gte", 5)],
    fields: (s) => finished(s, { duration_minutes: 5 }),
    matches: false,
  },
  {
    name: "unknown logic is AND",
    logic: "XOR",
    filters: [f("effort_category", "eq", "work"), f("duration_minutes", "gte", 5)],
    fields: (s) => finished(s, { duration_minutes: 5, effort_category: "work" }),
    matches: true,
  },
];

describe.each(ZONE_SETTINGS)("task filters, $name", (setting) => {
  it.each(CASES)("$name", (c) => {
    expect(counted(setting, c)).toBe(c.matches ? 1 : 0);
  });
});

describe.each(ZONE_SETTINGS)("subtasks are judged by their parent, $name", (setting) => {
  const byTag = { name: "", filters: [f("hashtags", "contains_any", ["run"])], matches: true };

  it("a finished subtask counts by its parent's hashtag", () => {
    const parent = task({ hashtags: tags("run") });
    const c = { ...byTag, fields: (s: ZoneSetting) => finished(s, { parent_todo_id: parent.id }) };
    expect(counted(setting, c, [parent])).toBe(1);
  });

  it("a subtask whose parent is not present counts nothing", () => {
    const c = {
      ...byTag,
      fields: (s: ZoneSetting) => finished(s, { parent_todo_id: 999_999, hashtags: tags("run") }),
    };
    expect(counted(setting, c)).toBe(0);
  });

  it("a subtask's own hashtag does not stand in for its parent's", () => {
    const parent = task({ hashtags: tags("walk") });
    const c = {
      ...byTag,
      fields: (s: ZoneSetting) => finished(s, { parent_todo_id: parent.id, hashtags: tags("run") }),
    };
    expect(counted(setting, c, [parent])).toBe(0);
  });

  it("a subtask without a parent still counts when there are no filters", () => {
    const c = {
      ...byTag,
      filters: [],
      fields: (s: ZoneSetting) => finished(s, { parent_todo_id: 999_999 }),
    };
    expect(counted(setting, c)).toBe(1);
  });
});

describe.each(ZONE_SETTINGS)("log-item filters, $name", (setting) => {
  it.each([
    [
      "hashtag on the item",
      [f("hashtags", "contains_any", ["Run"])],
      { hashtags: tags("run") },
      true,
    ],
    [
      "hashtag in the title",
      [f("hashtags", "contains_any", ["run"])],
      { title: "Morning #RUN by the river" },
      true,
    ],
    [
      "any value in the title satisfies contains_all",
      [f("hashtags", "contains_all", ["run", "swim"])],
      { title: "#swim" },
      true,
    ],
    ["no hashtag", [f("hashtags", "contains_any", ["run"])], { title: "run" }, false],
    [
      "duration between",
      [f("duration_minutes", "between", [10, 20])],
      { duration_minutes: 15 },
      true,
    ],
    ["duration lte", [f("duration_minutes", "lte", 10)], { duration_minutes: 15 }, false],
    ["created hour", [f("created_at", "eq", 7)], {}, true],
    ["created hour, other", [f("created_at", "eq", 8)], {}, false],
    ["task-only field does not apply", [f("effort_category", "eq", "work")], {}, true],
    [
      "task-only field OR a false one",
      [f("effort_category", "eq", "work"), f("duration_minutes", "gte", 99)],
      {},
      false,
    ],
  ] as const)("%s", (_, filters, fields, matches) => {
    const item = logItem({ created_at: setting.at(TODAY, 7, 15), ...fields });
    const result = evaluateOne(
      { type: "logs_created", period_type: "day", target_count: 1, filters },
      { setting, logs: [item] },
    ).condition_results?.[0] as ConditionResult;
    expect(result.actual).toBe(matches ? 1 : 0);
  });
});
