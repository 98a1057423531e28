// The goal definition a person writes (the editor's save, an imported file, a create or change
// sent to the service), checked whole before anything is built or saved. The client reads an
// imported file with it and the service checks every body with it, so both refuse the same
// definitions. A refusal names the field by its path ("conditions.0.conditions.2.filters.1.value")
// and what that field must be; each side words it in its own messages. The shallow fields come
// first, in the order an export is read, then the conditions, the configurable fields with their
// bindings, and the values.

import { parseDay } from "../days.js";
import { isRecord, MAX_CONDITIONS } from "./read.js";
import { CONDITION_TYPES, GOAL_CATEGORIES, ITEM_TYPES, PERIOD_TYPES } from "./vocabulary.js";

/** What a refused field must be, as the key of its explanation. */
export type GoalExpectation =
  | "goalExpectTitle"
  | "goalExpectGoalType"
  | "goalExpectLogic"
  | "goalExpectDayOrNull"
  | "goalExpectTextOrNull"
  | "goalExpectText"
  | "goalExpectBoolean"
  | "goalExpectList"
  | "goalExpectObject"
  | "goalExpectConditionType"
  | "goalExpectNoNestedGroup"
  | "goalExpectFewerConditions"
  | "goalExpectPositiveInteger"
  | "goalExpectPeriod"
  | "goalExpectFilterField"
  | "goalExpectOperator"
  | "goalExpectTags"
  | "goalExpectCategory"
  | "goalExpectItemType"
  | "goalExpectNumber"
  | "goalExpectNumberPair"
  | "goalExpectHour"
  | "goalExpectHourPair"
  | "goalExpectKey"
  | "goalExpectValueType"
  | "goalExpectBindingPath"
  | "goalExpectBindingMode"
  | "goalExpectConfigValue"
  | "goalExpectNoSuchConfigField"
  | "goalExpectFewerItems";

export type GoalPath = readonly (string | number)[];

/** A refused definition: where, what the field must be, and the figures its explanation names.
 * A caller checking more than the definition (a request's body) may name expectations of its
 * own. */
export class GoalInvalid<Expected extends string = GoalExpectation> extends Error {
  constructor(
    readonly path: GoalPath,
    readonly expected: Expected,
    readonly params: Record<string, string> = {},
  ) {
    super(`${path.join(".")}: ${expected}`);
    this.name = "GoalInvalid";
  }

  /** The path written with dots. */
  get field(): string {
    return this.path.join(".");
  }
}

type Json = Record<string, unknown>;

export const GOAL_VALUE_TYPES = [
  "text",
  "number",
  "boolean",
  "date",
  "choice",
  "period_type",
  "tags",
  "number_range",
] as const;
export type GoalValueType = (typeof GOAL_VALUE_TYPES)[number];

export interface GoalBinding {
  path: string;
  mode: "replace" | "template";
  template: string | null;
}

export interface GoalConfigurableField {
  key: string;
  label: string;
  value_type: GoalValueType;
  required?: boolean;
  default_value?: unknown;
  options?: { value: unknown; label: string }[];
  bindings: GoalBinding[];
}

/** The stored definition of a goal: everything a person writes, nothing evaluated. */
export interface GoalDefinition {
  title: string;
  description: string | null;
  icon_seed: string;
  goal_type: "ongoing" | "ending";
  end_date: string | null;
  conditions: Json[];
  condition_logic: "AND" | "OR";
  configurable_fields: GoalConfigurableField[];
  configurable_values: Json;
}

/** The limits a definition keeps to. */
export const GOAL_LIMITS = {
  title: 500,
  text: 10_000,
  iconSeed: 200,
  fields: 50,
  filters: 50,
  /** Entries of a list value (tags, a number range, a field's options or bindings). */
  list: 200,
  key: 100,
} as const;

const NUMBER_OPERATORS = ["gte", "lte", "between", "eq"];
const OPERATORS: Record<string, readonly string[]> = {
  hashtags: ["contains_any", "contains_all"],
  effort_category: ["eq"],
  finished_on_time: ["eq"],
  contains_word: ["eq"],
  item_type: ["eq"],
  duration_minutes: NUMBER_OPERATORS,
  created_at: NUMBER_OPERATORS,
  completed_at: NUMBER_OPERATORS,
};

const given = (value: unknown) => value !== undefined && value !== null;
const isNumber = (value: unknown): value is number =>
  typeof value === "number" && Number.isFinite(value);
const isMinutes = (value: unknown) => isNumber(value) && value >= 0;
const isHour = (value: unknown) =>
  Number.isInteger(value) && Number(value) >= 0 && Number(value) <= 23;
const pairOf = (value: unknown, item: (v: unknown) => boolean) =>
  Array.isArray(value) && value.length === 2 && value.every(item);
const isTextList = (value: unknown) =>
  Array.isArray(value) &&
  value.length <= GOAL_LIMITS.list &&
  value.every((entry) => typeof entry === "string");

function logic(value: unknown, path: GoalPath): void {
  if (given(value) && value !== "AND" && value !== "OR") {
    throw new GoalInvalid(path, "goalExpectLogic");
  }
}

function positiveInteger(value: unknown, path: GoalPath): void {
  if (given(value) && !(Number.isInteger(value) && Number(value) >= 1)) {
    throw new GoalInvalid(path, "goalExpectPositiveInteger");
  }
}

/** What a filter's value must be for its field and operator, or null when it is right. */
function filterValueProblem(
  field: string,
  operator: string,
  value: unknown,
): GoalExpectation | null {
  switch (field) {
    case "hashtags":
      return isTextList(value) ? null : "goalExpectTags";
    case "effort_category":
      return typeof value === "string" && GOAL_CATEGORIES.includes(value)
        ? null
        : "goalExpectCategory";
    case "finished_on_time":
      return typeof value === "boolean" ? null : "goalExpectBoolean";
    case "contains_word":
      return typeof value === "string" && value.length <= GOAL_LIMITS.title
        ? null
        : "goalExpectText";
    case "item_type":
      return typeof value === "string" && ITEM_TYPES.includes(value) ? null : "goalExpectItemType";
    case "duration_minutes":
      if (operator === "between") return pairOf(value, isMinutes) ? null : "goalExpectNumberPair";
      return isMinutes(value) ? null : "goalExpectNumber";
    default:
      if (operator === "between") return pairOf(value, isHour) ? null : "goalExpectHourPair";
      return isHour(value) ? null : "goalExpectHour";
  }
}

function checkFilter(filter: unknown, at: GoalPath): void {
  if (!isRecord(filter)) throw new GoalInvalid(at, "goalExpectObject");
  const { field, operator } = filter;
  // Own keys only: "constructor" or "toString" name no filter.
  if (typeof field !== "string" || !Object.hasOwn(OPERATORS, field)) {
    throw new GoalInvalid([...at, "field"], "goalExpectFilterField");
  }
  if (typeof operator !== "string" || !OPERATORS[field]?.includes(operator)) {
    throw new GoalInvalid([...at, "operator"], "goalExpectOperator");
  }
  const problem = filterValueProblem(field, operator, filter.value);
  if (problem) throw new GoalInvalid([...at, "value"], problem);
}

function checkCondition(item: Json, at: GoalPath): void {
  if (typeof item.type !== "string" || !CONDITION_TYPES.includes(item.type)) {
    throw new GoalInvalid([...at, "type"], "goalExpectConditionType");
  }
  positiveInteger(item.target_count, [...at, "target_count"]);
  if (given(item.period_type)) {
    if (typeof item.period_type !== "string" || !PERIOD_TYPES.includes(item.period_type)) {
      throw new GoalInvalid([...at, "period_type"], "goalExpectPeriod");
    }
  }
  positiveInteger(item.period_interval, [...at, "period_interval"]);
  logic(item.filter_logic, [...at, "filter_logic"]);
  logic(item.logic_op, [...at, "logic_op"]);
  if (!given(item.filters)) return;
  if (!Array.isArray(item.filters)) throw new GoalInvalid([...at, "filters"], "goalExpectList");
  if (item.filters.length > GOAL_LIMITS.filters) {
    throw new GoalInvalid([...at, "filters"], "goalExpectFewerItems", {
      max: String(GOAL_LIMITS.filters),
      count: String(item.filters.length),
    });
  }
  item.filters.forEach((filter, index) => checkFilter(filter, [...at, "filters", index]));
}

/** How many conditions the items hold, groups counted by their members. */
function conditionCount(items: unknown[]): number {
  let count = 0;
  for (const item of items) {
    count +=
      isRecord(item) && item.type === "group" && Array.isArray(item.conditions)
        ? item.conditions.length
        : 1;
  }
  return count;
}

/** The condition items: conditions and groups of conditions, no group inside a group. */
export function checkGoalConditions(value: unknown, at: GoalPath = ["conditions"]): Json[] {
  if (!Array.isArray(value)) throw new GoalInvalid(at, "goalExpectList");
  // Counted first, so a file with thousands of conditions is refused for that, at once.
  const count = conditionCount(value);
  if (count > MAX_CONDITIONS) {
    throw new GoalInvalid(at, "goalExpectFewerConditions", {
      max: String(MAX_CONDITIONS),
      count: String(count),
    });
  }
  value.forEach((item, index) => {
    const itemAt = [...at, index];
    if (!isRecord(item)) throw new GoalInvalid(itemAt, "goalExpectObject");
    if (item.type !== "group") {
      checkCondition(item, itemAt);
      return;
    }
    logic(item.inner_logic, [...itemAt, "inner_logic"]);
    logic(item.logic_op, [...itemAt, "logic_op"]);
    if (!Array.isArray(item.conditions)) {
      throw new GoalInvalid([...itemAt, "conditions"], "goalExpectList");
    }
    item.conditions.forEach((member, memberIndex) => {
      const memberAt = [...itemAt, "conditions", memberIndex];
      if (!isRecord(member)) throw new GoalInvalid(memberAt, "goalExpectObject");
      if (member.type === "group") throw new GoalInvalid(memberAt, "goalExpectNoNestedGroup");
      checkCondition(member, memberAt);
    });
  });
  return value as Json[];
}

const PERIOD_VALUES = ["", ...PERIOD_TYPES];

/** Whether a configurable value fits its field's type (null stands for "not given"). */
export function fitsGoalValueType(type: GoalValueType, value: unknown): boolean {
  if (!given(value)) return true;
  switch (type) {
    case "number":
      return isNumber(value);
    case "boolean":
      return typeof value === "boolean";
    case "date":
      return value === "" || parseDay(value) !== null;
    case "period_type":
      return typeof value === "string" && PERIOD_VALUES.includes(value);
    case "tags":
      return isTextList(value);
    case "number_range":
      return Array.isArray(value) && value.length <= GOAL_LIMITS.list && value.every(isNumber);
    default:
      // text and choice (the editor's choices are the categories' and item types' names)
      return typeof value === "string" && value.length <= GOAL_LIMITS.text;
  }
}

const KEY = /^[A-Za-z][A-Za-z0-9_]*$/;
const GROUP_MEMBER = String.raw`conditions\.\d+(?:\.conditions\.\d+)?`;
/** The parts of a definition a binding may set; nothing else (never a prototype key). */
const BINDING_PATH = new RegExp(
  String.raw`^(?:title|description|end_date|${GROUP_MEMBER}\.(?:target_count|period_interval|period_type|filters\.\d+\.value))$`,
);

function checkField(raw: unknown, at: GoalPath, keys: Set<string>): GoalConfigurableField {
  if (!isRecord(raw)) throw new GoalInvalid(at, "goalExpectObject");
  const { key, label, value_type: type } = raw;
  if (
    typeof key !== "string" ||
    key.length > GOAL_LIMITS.key ||
    !KEY.test(key) ||
    keys.has(key.toLowerCase())
  ) {
    throw new GoalInvalid([...at, "key"], "goalExpectKey");
  }
  keys.add(key.toLowerCase());
  if (label !== undefined && (typeof label !== "string" || label.length > GOAL_LIMITS.title)) {
    throw new GoalInvalid([...at, "label"], "goalExpectText");
  }
  if (typeof type !== "string" || !(GOAL_VALUE_TYPES as readonly string[]).includes(type)) {
    throw new GoalInvalid([...at, "value_type"], "goalExpectValueType");
  }
  const valueType = type as GoalValueType;
  if (raw.required !== undefined && typeof raw.required !== "boolean") {
    throw new GoalInvalid([...at, "required"], "goalExpectBoolean");
  }
  if (!fitsGoalValueType(valueType, raw.default_value)) {
    throw new GoalInvalid([...at, "default_value"], "goalExpectConfigValue", { type: valueType });
  }
  if (given(raw.options)) {
    if (!Array.isArray(raw.options) || raw.options.length > GOAL_LIMITS.list) {
      throw new GoalInvalid([...at, "options"], "goalExpectList");
    }
    raw.options.forEach((option, index) => {
      if (!isRecord(option) || typeof option.label !== "string") {
        throw new GoalInvalid([...at, "options", index], "goalExpectObject");
      }
    });
  }
  const bindings = raw.bindings ?? [];
  if (!Array.isArray(bindings) || bindings.length > GOAL_LIMITS.list) {
    throw new GoalInvalid([...at, "bindings"], "goalExpectList");
  }
  bindings.forEach((binding, index) => {
    const bindingAt = [...at, "bindings", index];
    if (!isRecord(binding)) throw new GoalInvalid(bindingAt, "goalExpectObject");
    if (typeof binding.path !== "string" || !BINDING_PATH.test(binding.path)) {
      throw new GoalInvalid([...bindingAt, "path"], "goalExpectBindingPath");
    }
    const template = binding.mode === "template";
    if (
      (!template && binding.mode !== "replace") ||
      (template && typeof binding.template !== "string")
    ) {
      throw new GoalInvalid([...bindingAt, "mode"], "goalExpectBindingMode");
    }
  });
  return {
    ...raw,
    key,
    label: typeof label === "string" ? label : key,
    value_type: valueType,
    bindings,
  } as GoalConfigurableField;
}

export function checkGoalConfigurableFields(value: unknown): GoalConfigurableField[] {
  if (!given(value)) return [];
  if (!Array.isArray(value)) throw new GoalInvalid(["configurable_fields"], "goalExpectList");
  if (value.length > GOAL_LIMITS.fields) {
    throw new GoalInvalid(["configurable_fields"], "goalExpectFewerItems", {
      max: String(GOAL_LIMITS.fields),
      count: String(value.length),
    });
  }
  const keys = new Set<string>();
  return value.map((field, index) => checkField(field, ["configurable_fields", index], keys));
}

/** The values, each of its field's type; a key without a field is refused. */
export function checkGoalConfigurableValues(
  value: unknown,
  fields: readonly GoalConfigurableField[],
): Json {
  if (!given(value)) return {};
  if (!isRecord(value)) throw new GoalInvalid(["configurable_values"], "goalExpectObject");
  for (const [key, entry] of Object.entries(value)) {
    const field = fields.find((candidate) => candidate.key === key);
    if (!field) throw new GoalInvalid(["configurable_values", key], "goalExpectNoSuchConfigField");
    if (!fitsGoalValueType(field.value_type, entry)) {
      throw new GoalInvalid(["configurable_values", key], "goalExpectConfigValue", {
        type: field.value_type,
      });
    }
  }
  return value;
}

/** Whether a binding's path names a condition (and filter) the goal has. */
function pathExists(conditions: readonly Json[], path: string): boolean {
  const parts = path.split(".");
  if (parts[0] !== "conditions") return true;
  let node: unknown = conditions;
  for (const part of parts.slice(1, -1)) {
    if (Array.isArray(node)) node = node[Number(part)];
    else if (isRecord(node) && Object.hasOwn(node, part)) node = node[part];
    else return false;
    if (node === undefined) return false;
  }
  return isRecord(node);
}

/**
 * A whole definition checked, with its defaults: `iconSeed` for a goal that names no seed, a
 * day for a longer end date, a field's key for its missing label. Throws `GoalInvalid` naming the
 * first fault. `conditions` and `condition_logic` must be given; the other lists may be absent.
 */
export function checkGoalDefinition(raw: Json, iconSeed: string): GoalDefinition {
  const { title, description, goal_type: goalType } = raw;
  if (typeof title !== "string" || title.trim() === "" || title.length > GOAL_LIMITS.title) {
    throw new GoalInvalid(["title"], "goalExpectTitle", { max: String(GOAL_LIMITS.title) });
  }
  if (goalType !== "ongoing" && goalType !== "ending") {
    throw new GoalInvalid(["goal_type"], "goalExpectGoalType");
  }
  if (raw.condition_logic !== "AND" && raw.condition_logic !== "OR") {
    throw new GoalInvalid(["condition_logic"], "goalExpectLogic");
  }
  if (!Array.isArray(raw.conditions)) throw new GoalInvalid(["conditions"], "goalExpectList");
  if (given(raw.configurable_fields) && !Array.isArray(raw.configurable_fields)) {
    throw new GoalInvalid(["configurable_fields"], "goalExpectList");
  }
  if (given(raw.configurable_values) && !isRecord(raw.configurable_values)) {
    throw new GoalInvalid(["configurable_values"], "goalExpectObject");
  }
  const seed = raw.icon_seed ?? iconSeed;
  if (typeof seed !== "string" || seed.length > GOAL_LIMITS.iconSeed) {
    throw new GoalInvalid(["icon_seed"], "goalExpectText", { max: String(GOAL_LIMITS.iconSeed) });
  }
  if (
    given(description) &&
    (typeof description !== "string" || description.length > GOAL_LIMITS.text)
  ) {
    throw new GoalInvalid(["description"], "goalExpectTextOrNull", {
      max: String(GOAL_LIMITS.text),
    });
  }
  let endDate: string | null = null;
  if (given(raw.end_date) && raw.end_date !== "") {
    // A longer timestamp is cut to its day.
    endDate = typeof raw.end_date === "string" ? parseDay(raw.end_date.slice(0, 10)) : null;
    if (endDate === null) throw new GoalInvalid(["end_date"], "goalExpectDayOrNull");
  }
  const conditions = checkGoalConditions(raw.conditions);
  const fields = checkGoalConfigurableFields(raw.configurable_fields);
  for (const [index, field] of fields.entries()) {
    field.bindings.forEach((binding, bindingIndex) => {
      if (!pathExists(conditions, binding.path)) {
        throw new GoalInvalid(
          ["configurable_fields", index, "bindings", bindingIndex, "path"],
          "goalExpectBindingPath",
        );
      }
    });
  }
  return {
    title,
    description: typeof description === "string" ? description : null,
    icon_seed: seed,
    goal_type: goalType,
    end_date: endDate,
    conditions,
    condition_logic: raw.condition_logic,
    configurable_fields: fields,
    configurable_values: checkGoalConfigurableValues(raw.configurable_values, fields),
  };
}
