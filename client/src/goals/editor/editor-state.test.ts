// The goal editor's form: loading a goal into groups, the edits, the make-configurable buttons
// and the body a save sends.

import type { Goal } from "@quorvel/domain";
import { describe, expect, it } from "vitest";
import {
  canSave,
  defaultCondition,
  editorReducer,
  initialEditorState,
  saveBody,
  type EditorAction,
  type EditorState,
} from "./editor-state";

const fresh = () => initialEditorState(null, () => "seed-1");
const run = (state: EditorState, ...actions: EditorAction[]) =>
  actions.reduce(editorReducer, state);
const at = { group: 0, condition: 0 };

const titleButton = (state: EditorState): EditorAction => ({
  type: "toggleConfigurable",
  target: { path: "title", label: "Title", type: "text", value: state.title, mode: "template" },
});
const targetButton = (group: number): EditorAction => ({
  type: "toggleConfigurable",
  target: {
    path: `conditions.${group}.conditions.0.target_count`,
    label: "Target",
    type: "number",
    value: 3,
    mode: "replace",
  },
});

describe("loading a goal", () => {
  it("starts a new goal as one group with the default condition, details open", () => {
    const state = fresh();
    expect(state.groups).toEqual([
      { type: "group", inner_logic: "AND", logic_op: null, conditions: [defaultCondition()] },
    ]);
    expect(state).toMatchObject({ mode: "ongoing", iconSeed: "seed-1", detailsOpen: true });
  });

  it("wraps plain conditions in AND groups that take over their joiners", () => {
    const goal = {
      id: 1,
      title: "Move",
      goal_type: "ongoing",
      condition_logic: "OR",
      conditions: [
        { type: "items_finished", target_count: 2, period_type: "day" },
        { type: "logs_created", target_count: 1, period_type: "week" },
        { type: "items_created", logic_op: "AND", period_type: "week" },
      ],
    } as Goal;
    const state = initialEditorState(goal, () => "unused");
    expect(state.groups.map((g) => [g.logic_op, g.inner_logic, g.conditions[0]?.type])).toEqual([
      [null, "AND", "items_finished"],
      ["OR", "AND", "logs_created"],
      ["AND", "AND", "items_created"],
    ]);
    expect(state.detailsOpen).toBe(false);
  });

  it("shows an ending goal without conditions as a countdown, and a title template as the title", () => {
    const goal = {
      id: 2,
      title: "Read 20 pages",
      goal_type: "ending",
      end_date: "2026-06-01T00:00:00",
      conditions: [],
      configurable_fields: [
        {
          key: "pages",
          label: "Pages",
          value_type: "number",
          bindings: [{ path: "title", mode: "template", template: "Read {{pages}} pages" }],
        },
      ],
    } as Goal;
    const state = initialEditorState(goal, () => "unused");
    expect(state).toMatchObject({ mode: "countdown", endDate: "2026-06-01" });
    expect(state.title).toBe("Read {{pages}} pages");
  });
});

describe("editing conditions", () => {
  it("removes later groups only, and the new first group loses its joiner", () => {
    const three = run(fresh(), { type: "addGroup" }, { type: "addGroup" });
    expect(run(three, { type: "removeGroup", group: 0 }).groups).toHaveLength(3);
    const two = run(three, { type: "removeGroup", group: 1 });
    expect(two.groups.map((g) => g.logic_op)).toEqual([null, "AND"]);
    // The last condition of a later group takes the group along; the first group's stays.
    expect(run(two, { type: "removeCondition", group: 1, condition: 0 }).groups).toHaveLength(1);
    expect(run(two, { type: "removeCondition", group: 0, condition: 0 }).groups).toHaveLength(2);
  });

  it("changing the type clears the filters and gives a counting type a week", () => {
    const total = run(
      fresh(),
      { type: "conditionType", ...at, value: "all_items_finished" },
      { type: "period", ...at, value: null },
      { type: "addFilter", ...at },
    );
    expect(total.groups[0]?.conditions[0]).toMatchObject({ period_type: null, filters: [{}] });
    const counting = run(total, { type: "conditionType", ...at, value: "logs_created" });
    expect(counting.groups[0]?.conditions[0]).toMatchObject({
      type: "logs_created",
      period_type: "week",
      filters: [],
    });
  });

  it.each([
    ["abc", 1],
    ["0", 1],
    ["-3", 1],
    ["4", 4],
  ])("a target typed as %j becomes %d", (typed, target) => {
    const state = run(fresh(), { type: "number", ...at, name: "target_count", value: typed });
    expect(state.groups[0]?.conditions[0]?.target_count).toBe(target);
  });

  it("resets a filter on a new field, and between turns a single value into a pair", () => {
    const filter = { ...at, filter: 0 };
    const state = run(
      fresh(),
      { type: "addFilter", ...at },
      { type: "filterField", ...filter, value: "finished_on_time" },
    );
    expect(state.groups[0]?.conditions[0]?.filters[0]).toEqual({
      field: "finished_on_time",
      operator: "eq",
      value: true,
    });
    const hours = run(
      state,
      { type: "filterField", ...filter, value: "created_at" },
      { type: "filterValue", ...filter, value: 7 },
      { type: "filterOperator", ...filter, value: "between" },
    );
    expect(hours.groups[0]?.conditions[0]?.filters[0]).toEqual({
      field: "created_at",
      operator: "between",
      value: [0, 0],
    });
  });
});

describe("configurable values", () => {
  it("makes a placeholder title a text field bound in template mode, and unbinds it again", () => {
    const titled = run(fresh(), { type: "title", value: "Read {{pages}} pages" });
    const configured = run(titled, titleButton(titled));
    expect(configured.fields).toEqual([
      {
        key: "pages",
        label: "Pages",
        value_type: "text",
        required: true,
        default_value: "",
        bindings: [{ path: "title", mode: "template", template: "Read {{pages}} pages" }],
      },
    ]);
    expect(run(configured, titleButton(configured)).fields).toEqual([]);
  });

  it("keys two targets of the same label target and target_2, defaults their values", () => {
    const state = run(fresh(), { type: "addGroup" }, targetButton(0), targetButton(1));
    expect(state.fields.map((f) => [f.key, f.label, f.default_value])).toEqual([
      ["target", "Target", 3],
      ["target_2", "Target", 3],
    ]);
  });

  it("moves a field to the place it is dropped on", () => {
    const three = run(
      fresh(),
      { type: "addGroup" },
      { type: "addGroup" },
      targetButton(0),
      targetButton(1),
      targetButton(2),
    );
    const keys = (state: EditorState) => state.fields.map((f) => f.key);
    expect(keys(run(three, { type: "moveField", from: 2, to: 0 }))).toEqual([
      "target_3",
      "target",
      "target_2",
    ]);
    expect(keys(run(three, { type: "moveField", from: 0, to: 1 }))).toEqual([
      "target_2",
      "target",
      "target_3",
    ]);
  });

  it("binds the description to the fields it mentions on save, and drops it once gone", () => {
    const titled = run(fresh(), { type: "title", value: "Read {{pages}} pages" });
    const mentioned = run(titled, titleButton(titled), {
      type: "description",
      value: "Every day {{ Pages }} pages",
    });
    const saved = saveBody(mentioned)?.configurable_fields as { bindings: unknown[] }[];
    expect(saved[0]?.bindings).toEqual([
      { path: "title", mode: "template", template: "Read {{pages}} pages" },
      { path: "description", mode: "template", template: "Every day {{ Pages }} pages" },
    ]);
    const reloaded = run(
      { ...mentioned, fields: saved as EditorState["fields"] },
      { type: "description", value: "Every day" },
    );
    const again = saveBody(reloaded)?.configurable_fields as { bindings: unknown[] }[];
    expect(again[0]?.bindings).toEqual([
      { path: "title", mode: "template", template: "Read {{pages}} pages" },
    ]);
  });
});

describe("saving", () => {
  const named = run(fresh(), { type: "title", value: "  Run  " });

  it.each<[string, string, EditorAction[]]>([
    ["one group", "AND", []],
    [
      "two groups joined by OR",
      "OR",
      [{ type: "addGroup" }, { type: "groupJoiner", group: 1, value: "OR" }],
    ],
    [
      "three groups joined OR then AND",
      "AND",
      [{ type: "addGroup" }, { type: "addGroup" }, { type: "groupJoiner", group: 1, value: "OR" }],
    ],
  ])("saves %s as condition logic %s", (_name, logic, actions) => {
    expect(saveBody(run(named, ...actions))?.condition_logic).toBe(logic);
  });

  it("needs a date in Ending mode unless the end date is configurable", () => {
    const ending = run(named, { type: "mode", value: "ending" });
    expect(canSave(ending)).toBe(false);
    expect(canSave(run(ending, { type: "endDate", value: "2026-07-01" }))).toBe(true);
    const configurable = run(ending, {
      type: "toggleConfigurable",
      target: { path: "end_date", label: "Date by", type: "date", value: "", mode: "replace" },
    });
    expect(canSave(configurable)).toBe(true);
    expect(canSave(run(fresh(), { type: "title", value: "  " }))).toBe(false);
  });

  it("sends the trimmed fields, no conditions for a countdown, and only non-empty values", () => {
    const countdown = run(
      named,
      { type: "mode", value: "countdown" },
      { type: "endDate", value: "2026-07-01" },
      targetButton(0),
      { type: "fieldDefault", key: "target", value: 0 },
    );
    expect(saveBody(countdown)).toMatchObject({
      title: "Run",
      description: null,
      icon_seed: "seed-1",
      goal_type: "ending",
      end_date: "2026-07-01",
      conditions: [],
      configurable_values: {},
    });
    expect(saveBody(run(named, targetButton(0)))).toMatchObject({
      goal_type: "ongoing",
      end_date: null,
      configurable_values: { target: 3 },
    });
    expect(saveBody(run(fresh(), { type: "title", value: " " }))).toBeNull();
  });
});
