// The goal editor's form as a pure reducer: the basic fields, the condition groups with their
// filters, and the configurable values; and the body a save sends. The editor always works on
// (and saves) a list of groups.

import type { ConditionType, FilterField, Goal, Logic, PeriodType } from "@quorvel/domain";
import {
  emptyValue,
  isEmptyValue,
  placeholderKeys,
  readFields,
  toggleConfigurable,
  type ConfigurableField,
  type ConfigurableTarget,
} from "./configurable";

export type Mode = "ongoing" | "ending" | "countdown";

export interface EditorFilter {
  field: FilterField;
  operator: string;
  value: unknown;
}

export interface EditorCondition {
  type: ConditionType;
  target_count: number;
  period_type: PeriodType | null;
  period_interval: number;
  filter_logic: Logic;
  filters: EditorFilter[];
}

export interface EditorGroup {
  type: "group";
  inner_logic: Logic;
  logic_op: Logic | null;
  conditions: EditorCondition[];
}

export interface EditorState {
  title: string;
  description: string;
  iconSeed: string;
  mode: Mode;
  endDate: string;
  groups: EditorGroup[];
  fields: ConfigurableField[];
  detailsOpen: boolean;
}

export const OPERATORS: Record<FilterField, string[]> = {
  hashtags: ["contains_any", "contains_all"],
  effort_category: ["eq"],
  finished_on_time: ["eq"],
  contains_word: ["eq"],
  item_type: ["eq"],
  duration_minutes: ["gte", "lte", "between"],
  created_at: ["gte", "lte", "between"],
  completed_at: ["gte", "lte", "between"],
};

/** The filter fields a condition type offers, in the order shown. */
export const FIELDS_BY_TYPE: Record<ConditionType, FilterField[]> = {
  items_finished: [
    "hashtags",
    "effort_category",
    "finished_on_time",
    "contains_word",
    "item_type",
    "duration_minutes",
    "created_at",
    "completed_at",
  ],
  items_created: ["hashtags", "effort_category", "duration_minutes", "created_at"],
  logs_created: ["hashtags", "duration_minutes", "created_at"],
  all_items_finished: [
    "hashtags",
    "effort_category",
    "contains_word",
    "item_type",
    "duration_minutes",
  ],
};

export const defaultCondition = (): EditorCondition => ({
  type: "items_finished",
  target_count: 1,
  period_type: "week",
  period_interval: 1,
  filter_logic: "AND",
  filters: [],
});

const newGroup = (logic: Logic | null): EditorGroup => ({
  type: "group",
  inner_logic: "AND",
  logic_op: logic,
  conditions: [defaultCondition()],
});

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);
const logicOr = (value: unknown, fallback: Logic): Logic =>
  value === "AND" || value === "OR" ? value : fallback;
const positive = (value: unknown): number =>
  typeof value === "number" && Number.isFinite(value) && value >= 1 ? Math.floor(value) : 1;

function readCondition(raw: Record<string, unknown>): EditorCondition {
  const base = defaultCondition();
  const type = (Object.keys(FIELDS_BY_TYPE) as ConditionType[]).includes(raw.type as ConditionType)
    ? (raw.type as ConditionType)
    : base.type;
  const period = ["day", "week", "month", "year"].includes(raw.period_type as string)
    ? (raw.period_type as PeriodType)
    : null;
  return {
    type,
    target_count: positive(raw.target_count),
    period_type: period,
    period_interval: positive(raw.period_interval),
    filter_logic: logicOr(raw.filter_logic, "AND"),
    filters: Array.isArray(raw.filters)
      ? raw.filters.filter(isRecord).map((filter) => ({
          field: String(filter.field) as FilterField,
          operator: String(filter.operator),
          value: filter.value,
        }))
      : [],
  };
}

/** The goal's items as groups: each plain condition wrapped in an AND group. */
export function normaliseItems(conditions: unknown, conditionLogic: unknown): EditorGroup[] {
  if (!Array.isArray(conditions) || conditions.length === 0) return [newGroup(null)];
  const goalLogic = logicOr(conditionLogic, "AND");
  return conditions.filter(isRecord).map((item, index) => {
    const logic = index === 0 ? null : logicOr(item.logic_op, goalLogic);
    if (item.type === "group") {
      const members = Array.isArray(item.conditions) ? item.conditions.filter(isRecord) : [];
      return {
        type: "group",
        inner_logic: logicOr(item.inner_logic, "AND"),
        logic_op: logic,
        conditions: members.length > 0 ? members.map(readCondition) : [defaultCondition()],
      };
    }
    return {
      type: "group",
      inner_logic: "AND",
      logic_op: logic,
      conditions: [readCondition(item)],
    };
  });
}

function templateOf(fields: ConfigurableField[], path: string): string | null {
  for (const field of fields) {
    for (const binding of field.bindings) {
      if (binding.path === path && binding.mode === "template" && binding.template !== null)
        return binding.template;
    }
  }
  return null;
}

export function initialEditorState(goal: Goal | null, newSeed: () => string): EditorState {
  const fields = readFields(goal?.configurable_fields);
  const hasConditions = Array.isArray(goal?.conditions) && goal.conditions.length > 0;
  const mode: Mode =
    goal === null
      ? "ongoing"
      : goal.goal_type === "ending"
        ? hasConditions
          ? "ending"
          : "countdown"
        : "ongoing";
  return {
    title: templateOf(fields, "title") ?? goal?.title ?? "",
    description: templateOf(fields, "description") ?? goal?.description ?? "",
    iconSeed: goal?.icon_seed || newSeed(),
    mode,
    endDate: typeof goal?.end_date === "string" ? goal.end_date.slice(0, 10) : "",
    groups: normaliseItems(goal?.conditions, goal?.condition_logic),
    fields,
    detailsOpen: goal === null,
  };
}

export type ConditionPatch = Partial<Pick<EditorCondition, "target_count" | "period_interval">>;

export type EditorAction =
  | { type: "title" | "description" | "endDate" | "iconSeed"; value: string }
  | { type: "mode"; value: Mode }
  | { type: "toggleDetails" }
  | { type: "addGroup" }
  | { type: "removeGroup"; group: number }
  | { type: "groupJoiner"; group: number; value: Logic }
  | { type: "innerLogic"; group: number; value: Logic }
  | { type: "addCondition"; group: number }
  | { type: "removeCondition"; group: number; condition: number }
  | { type: "conditionType"; group: number; condition: number; value: ConditionType }
  | { type: "number"; group: number; condition: number; name: keyof ConditionPatch; value: unknown }
  | { type: "period"; group: number; condition: number; value: PeriodType | null }
  | { type: "filterLogic"; group: number; condition: number; value: Logic }
  | { type: "addFilter"; group: number; condition: number }
  | { type: "removeFilter"; group: number; condition: number; filter: number }
  | { type: "filterField"; group: number; condition: number; filter: number; value: FilterField }
  | { type: "filterOperator"; group: number; condition: number; filter: number; value: string }
  | { type: "filterValue"; group: number; condition: number; filter: number; value: unknown }
  | { type: "toggleConfigurable"; target: ConfigurableTarget }
  | { type: "fieldLabel"; key: string; value: string }
  | { type: "fieldDefault"; key: string; value: unknown }
  | { type: "removeField"; key: string }
  | { type: "moveField"; from: number; to: number };

const replaceAt = <T>(list: T[], index: number, change: (item: T) => T): T[] =>
  list.map((item, i) => (i === index ? change(item) : item));

function withCondition(
  state: EditorState,
  group: number,
  condition: number,
  change: (item: EditorCondition) => EditorCondition,
): EditorState {
  return {
    ...state,
    groups: replaceAt(state.groups, group, (g) => ({
      ...g,
      conditions: replaceAt(g.conditions, condition, change),
    })),
  };
}

function withFilter(
  state: EditorState,
  action: { group: number; condition: number; filter: number },
  change: (item: EditorFilter) => EditorFilter,
): EditorState {
  return withCondition(state, action.group, action.condition, (c) => ({
    ...c,
    filters: replaceAt(c.filters, action.filter, change),
  }));
}

function removeGroup(groups: EditorGroup[], index: number): EditorGroup[] {
  if (index === 0 || groups.length < 2) return groups;
  const left = groups.filter((_, i) => i !== index);
  return left.map((group, i) => (i === 0 ? { ...group, logic_op: null } : group));
}

/** The value a filter starts with for a field. */
export function initialFilterValue(field: FilterField): unknown {
  if (field === "finished_on_time") return true;
  if (field === "hashtags") return [];
  return "";
}

export function editorReducer(state: EditorState, action: EditorAction): EditorState {
  switch (action.type) {
    case "title":
    case "description":
    case "endDate":
      return { ...state, [action.type]: action.value };
    case "iconSeed":
      return { ...state, iconSeed: action.value };
    case "mode":
      return { ...state, mode: action.value };
    case "toggleDetails":
      return { ...state, detailsOpen: !state.detailsOpen };
    case "addGroup":
      return { ...state, groups: [...state.groups, newGroup("AND")] };
    case "removeGroup":
      return { ...state, groups: removeGroup(state.groups, action.group) };
    case "groupJoiner":
      if (action.group === 0) return state;
      return {
        ...state,
        groups: replaceAt(state.groups, action.group, (g) => ({ ...g, logic_op: action.value })),
      };
    case "innerLogic":
      return {
        ...state,
        groups: replaceAt(state.groups, action.group, (g) => ({ ...g, inner_logic: action.value })),
      };
    case "addCondition":
      return {
        ...state,
        groups: replaceAt(state.groups, action.group, (g) => ({
          ...g,
          conditions: [...g.conditions, defaultCondition()],
        })),
      };
    case "removeCondition": {
      const group = state.groups[action.group];
      if (!group) return state;
      if (group.conditions.length === 1) {
        // The last condition goes with its group, when the group may go.
        return { ...state, groups: removeGroup(state.groups, action.group) };
      }
      return {
        ...state,
        groups: replaceAt(state.groups, action.group, (g) => ({
          ...g,
          conditions: g.conditions.filter((_, i) => i !== action.condition),
        })),
      };
    }
    case "conditionType":
      return withCondition(state, action.group, action.condition, (c) => ({
        ...c,
        type: action.value,
        filters: [],
        period_type:
          action.value !== "all_items_finished" && c.period_type === null ? "week" : c.period_type,
        period_interval:
          action.value !== "all_items_finished" && c.period_type === null ? 1 : c.period_interval,
      }));
    case "number":
      return withCondition(state, action.group, action.condition, (c) => ({
        ...c,
        [action.name]: positive(Number(action.value)),
      }));
    case "period":
      return withCondition(state, action.group, action.condition, (c) => ({
        ...c,
        period_type: action.value,
        period_interval: action.value === null ? 1 : c.period_interval,
      }));
    case "filterLogic":
      return withCondition(state, action.group, action.condition, (c) => ({
        ...c,
        filter_logic: action.value,
      }));
    case "addFilter":
      return withCondition(state, action.group, action.condition, (c) => ({
        ...c,
        filters: [...c.filters, { field: "hashtags", operator: "contains_any", value: [] }],
      }));
    case "removeFilter":
      return withCondition(state, action.group, action.condition, (c) => ({
        ...c,
        filters: c.filters.filter((_, i) => i !== action.filter),
      }));
    case "filterField":
      return withFilter(state, action, () => ({
        field: action.value,
        operator: OPERATORS[action.value]?.[0] ?? "eq",
        value: initialFilterValue(action.value),
      }));
    case "filterOperator":
      return withFilter(state, action, (f) => ({
        ...f,
        operator: action.value,
        value: action.value === "between" && !Array.isArray(f.value) ? [0, 0] : f.value,
      }));
    case "filterValue":
      return withFilter(state, action, (f) => ({ ...f, value: action.value }));
    case "toggleConfigurable":
      return { ...state, fields: toggleConfigurable(state.fields, action.target) };
    case "fieldLabel":
      return {
        ...state,
        fields: state.fields.map((f) => (f.key === action.key ? { ...f, label: action.value } : f)),
      };
    case "fieldDefault":
      return {
        ...state,
        fields: state.fields.map((f) =>
          f.key === action.key ? { ...f, default_value: action.value } : f,
        ),
      };
    case "removeField":
      return { ...state, fields: state.fields.filter((f) => f.key !== action.key) };
    case "moveField": {
      const fields = [...state.fields];
      const [moved] = fields.splice(action.from, 1);
      if (!moved) return state;
      fields.splice(Math.max(0, Math.min(action.to, fields.length)), 0, moved);
      return { ...state, fields };
    }
  }
}

const endDateConfigurable = (state: EditorState) =>
  state.fields.some((field) => field.bindings.some((binding) => binding.path === "end_date"));

export function canSave(state: EditorState): boolean {
  if (state.title.trim() === "") return false;
  if (state.mode === "ongoing") return true;
  return state.endDate !== "" || endDateConfigurable(state);
}

/** The fields as saved: title templates follow the title, description bindings are derived. */
function savedFields(state: EditorState): ConfigurableField[] {
  const inDescription = new Set(placeholderKeys(state.description));
  return state.fields
    .map((field) => {
      const bindings = field.bindings
        .filter((binding) => binding.path !== "description")
        .map((binding) =>
          binding.path === "title" && binding.mode === "template"
            ? { ...binding, template: state.title }
            : binding,
        );
      if (inDescription.has(field.key.toLowerCase())) {
        bindings.push({ path: "description", mode: "template", template: state.description });
      }
      return { ...field, bindings };
    })
    .filter((field) => field.bindings.length > 0);
}

/** The create or update body; null when nothing may be saved. */
export function saveBody(state: EditorState): Record<string, unknown> | null {
  if (state.title.trim() === "") return null;
  const countdown = state.mode === "countdown";
  if (!countdown && state.groups.length === 0) return null;
  const later = state.groups.slice(1);
  const fields = savedFields(state);
  const values: Record<string, unknown> = {};
  for (const field of fields) {
    const value = field.default_value ?? emptyValue(field.value_type);
    if (!isEmptyValue(field.value_type, value)) values[field.key] = value;
  }
  const description = state.description.trim();
  return {
    title: state.title.trim(),
    description: description === "" ? null : description,
    icon_seed: state.iconSeed,
    goal_type: state.mode === "ongoing" ? "ongoing" : "ending",
    end_date: state.mode === "ongoing" || state.endDate === "" ? null : state.endDate,
    conditions: countdown ? [] : state.groups,
    condition_logic:
      later.length > 0 && later.every((group) => group.logic_op === "OR") ? "OR" : "AND",
    configurable_fields: fields,
    configurable_values: values,
  };
}
