// The goal definition a person sends (create, update, a pasted export, an adoption's values),
// checked before anything is saved. Each refusal names the field by its dotted path
// ("conditions.0.conditions.2.filters.1.value") and what that field must be, so an imported file
// can be corrected; nothing is saved when any part is refused.

import { MAX_CONDITIONS, parseDay } from "@quorvel/domain";

/** What a refused field must be: the key of its explanation in the service's messages. */
export type Expected =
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
  | "goalExpectKnownField"
  | "goalExpectFewerItems";

export class GoalInvalid extends Error {
  constructor(
    readonly field: string,
    readonly expected: Expected,
    readonly params: Record<string, string> = {},
  ) {
    super(`${field}: ${expected}`);
    this.name = "GoalInvalid";
  }
}

type Json = Record<string, unknown>;

export interface ConfigurableField {
  key: string;
  label: string;
  value_type: ValueType;
  required?: boolean;
  default_value?: unknown;
  options?: { value: unknown; label: string }[];
  bindings: { path: string; mode: "replace" | "template"; template: string | null }[];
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
  configurable_fields: ConfigurableField[];
  configurable_values: Json;
}

export const DEFINITION_FIELDS = [
  "title",
  "description",
  "icon_seed",
  "goal_type",
  "end_date",
  "conditions",
  "condition_logic",
  "configurable_fields",
  "configurable_values",
] as const;

/** Fields the service works out or keeps itself: a client may send them back; they are ignored. */
const SERVICE_FIELDS = new Set([
  "id",
  "user_id",
  "is_archived",
  "is_expired",
  "progress_pct",
  "condition_results",
  "next_hint",
  "last_progress_at",
  "position",
  "created_at",
  "updated_at",
  "owner_display_name",
  "is_added",
  "source_goal_id",
]);

export const MAX_TITLE = 500;
const MAX_TEXT = 10_000;
const MAX_FIELDS = 50;
const MAX_FILTERS = 50;
const MAX_LIST = 200;

const CONDITION_TYPES = ["items_finished", "items_created", "logs_created", "all_items_finished"];
const PERIODS = ["day", "week", "month", "year"];
export const VALUE_TYPES = [
  "text",
  "number",
  "boolean",
  "date",
  "choice",
  "period_type",
  "tags",
  "number_range",
] as const;
export type ValueType = (typeof VALUE_TYPES)[number];
const CATEGORIES = [
  "phone_call",
  "message",
  "errand",
  "chore",
  "admin",
  "creative",
  "planning",
  "learning",
  "exercise",
  "entertainment",
  "work",
  "other",
];
const ITEM_TYPES = ["recurring", "today", "someday", "quorvel"];

export const isRecord = (value: unknown): value is Json =>
  typeof value === "object" && value !== null && !Array.isArray(value);
const isNumber = (value: unknown): value is number =>
  typeof value === "number" && Number.isFinite(value);
const isHour = (value: unknown) =>
  Number.isInteger(value) && Number(value) >= 0 && Number(value) <= 23;
const pairOf = (value: unknown, item: (v: unknown) => boolean) =>
  Array.isArray(value) && value.length === 2 && value.every(item);

function logic(value: unknown, field: string): void {
  if (value !== undefined && value !== null && value !== "AND" && value !== "OR") {
    throw new GoalInvalid(field, "goalExpectLogic");
  }
}

function positiveInteger(value: unknown, field: string): void {
  if (value !== undefined && value !== null && !(Number.isInteger(value) && Number(value) >= 1)) {
    throw new GoalInvalid(field, "goalExpectPositiveInteger");
  }
}

/** What a filter's value must be for its field and operator, or null when it is right. */
function filterValueProblem(field: string, operator: string, value: unknown): Expected | null {
  switch (field) {
    case "hashtags":
      return Array.isArray(value) &&
        value.length <= MAX_LIST &&
        value.every((t) => typeof t === "string")
        ? null
        : "goalExpectTags";
    case "effort_category":
      return typeof value === "string" && CATEGORIES.includes(value) ? null : "goalExpectCategory";
    case "finished_on_time":
      return typeof value === "boolean" ? null : "goalExpectBoolean";
    case "contains_word":
      return typeof value === "string" && value.length <= MAX_TITLE ? null : "goalExpectText";
    case "item_type":
      return typeof value === "string" && ITEM_TYPES.includes(value) ? null : "goalExpectItemType";
    case "duration_minutes":
      if (operator === "between") return pairOf(value, isNumber) ? null : "goalExpectNumberPair";
      return isNumber(value) ? null : "goalExpectNumber";
    default:
      if (operator === "between") return pairOf(value, isHour) ? null : "goalExpectHourPair";
      return isHour(value) ? null : "goalExpectHour";
  }
}

const NUMBER_OPERATORS = ["gte", "lte", "between", "eq"];
const OPERATORS: Record<string, string[]> = {
  hashtags: ["contains_any", "contains_all"],
  effort_category: ["eq"],
  finished_on_time: ["eq"],
  contains_word: ["eq"],
  item_type: ["eq"],
  duration_minutes: NUMBER_OPERATORS,
  created_at: NUMBER_OPERATORS,
  completed_at: NUMBER_OPERATORS,
};

function checkFilter(filter: unknown, at: string): void {
  if (!isRecord(filter)) throw new GoalInvalid(at, "goalExpectObject");
  const { field, operator } = filter;
  if (typeof field !== "string" || !(field in OPERATORS)) {
    throw new GoalInvalid(`${at}.field`, "goalExpectFilterField");
  }
  if (typeof operator !== "string" || !OPERATORS[field]?.includes(operator)) {
    throw new GoalInvalid(`${at}.operator`, "goalExpectOperator");
  }
  const problem = filterValueProblem(field, operator, filter.value);
  if (problem) throw new GoalInvalid(`${at}.value`, problem);
}

function checkCondition(item: Json, at: string): void {
  if (typeof item.type !== "string" || !CONDITION_TYPES.includes(item.type)) {
    throw new GoalInvalid(`${at}.type`, "goalExpectConditionType");
  }
  positiveInteger(item.target_count, `${at}.target_count`);
  if (item.period_type !== undefined && item.period_type !== null) {
    if (typeof item.period_type !== "string" || !PERIODS.includes(item.period_type)) {
      throw new GoalInvalid(`${at}.period_type`, "goalExpectPeriod");
    }
  }
  positiveInteger(item.period_interval, `${at}.period_interval`);
  logic(item.filter_logic, `${at}.filter_logic`);
  logic(item.logic_op, `${at}.logic_op`);
  if (item.filters === undefined || item.filters === null) return;
  if (!Array.isArray(item.filters)) throw new GoalInvalid(`${at}.filters`, "goalExpectList");
  if (item.filters.length > MAX_FILTERS) {
    throw new GoalInvalid(`${at}.filters`, "goalExpectFewerItems", { max: String(MAX_FILTERS) });
  }
  item.filters.forEach((filter, index) => checkFilter(filter, `${at}.filters.${index}`));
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

export function checkConditions(value: unknown, at = "conditions"): Json[] {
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
    const itemAt = `${at}.${index}`;
    if (!isRecord(item)) throw new GoalInvalid(itemAt, "goalExpectObject");
    if (item.type !== "group") {
      checkCondition(item, itemAt);
      return;
    }
    logic(item.inner_logic, `${itemAt}.inner_logic`);
    logic(item.logic_op, `${itemAt}.logic_op`);
    if (!Array.isArray(item.conditions)) {
      throw new GoalInvalid(`${itemAt}.conditions`, "goalExpectList");
    }
    item.conditions.forEach((member, memberIndex) => {
      const memberAt = `${itemAt}.conditions.${memberIndex}`;
      if (!isRecord(member)) throw new GoalInvalid(memberAt, "goalExpectObject");
      if (member.type === "group") throw new GoalInvalid(memberAt, "goalExpectNoNestedGroup");
      checkCondition(member, memberAt);
    });
  });
  return value as Json[];
}

const PERIOD_VALUES = ["", ...PERIODS];

/** Whether a configurable value fits its field's type (null stands for "not given"). */
export function fitsType(type: ValueType, value: unknown): boolean {
  if (value === null || value === undefined) return true;
  switch (type) {
    case "number":
      return isNumber(value);
    case "boolean":
      return typeof value === "boolean";
    case "date":
      return value === "" || parseDay(value) !== null;
    case "period_type":
      return typeof value === "string" && PERIOD_VALUES.includes(value);
    case "choice":
      return typeof value === "string" || isNumber(value) || typeof value === "boolean";
    case "tags":
      return (
        Array.isArray(value) &&
        value.length <= MAX_LIST &&
        value.every((t) => typeof t === "string")
      );
    case "number_range":
      return Array.isArray(value) && value.length <= MAX_LIST && value.every(isNumber);
    default:
      return typeof value === "string" && value.length <= MAX_TEXT;
  }
}

const KEY = /^[A-Za-z][A-Za-z0-9_]*$/;
const GROUP_MEMBER = String.raw`conditions\.\d+(?:\.conditions\.\d+)?`;
/** The parts of a definition a binding may set; nothing else (never a prototype key). */
const BINDING_PATH = new RegExp(
  String.raw`^(?:title|description|end_date|${GROUP_MEMBER}\.(?:target_count|period_interval|period_type|filters\.\d+\.value))$`,
);

function checkField(raw: unknown, at: string, keys: Set<string>): ConfigurableField {
  if (!isRecord(raw)) throw new GoalInvalid(at, "goalExpectObject");
  const { key, label, value_type: type } = raw;
  if (
    typeof key !== "string" ||
    key.length > 100 ||
    !KEY.test(key) ||
    keys.has(key.toLowerCase())
  ) {
    throw new GoalInvalid(`${at}.key`, "goalExpectKey");
  }
  keys.add(key.toLowerCase());
  if (label !== undefined && (typeof label !== "string" || label.length > MAX_TITLE)) {
    throw new GoalInvalid(`${at}.label`, "goalExpectText");
  }
  if (typeof type !== "string" || !(VALUE_TYPES as readonly string[]).includes(type)) {
    throw new GoalInvalid(`${at}.value_type`, "goalExpectValueType");
  }
  const valueType = type as ValueType;
  if (raw.required !== undefined && typeof raw.required !== "boolean") {
    throw new GoalInvalid(`${at}.required`, "goalExpectBoolean");
  }
  if (!fitsType(valueType, raw.default_value)) {
    throw new GoalInvalid(`${at}.default_value`, "goalExpectConfigValue", { type: valueType });
  }
  if (raw.options !== undefined && raw.options !== null) {
    if (!Array.isArray(raw.options) || raw.options.length > MAX_LIST) {
      throw new GoalInvalid(`${at}.options`, "goalExpectList");
    }
    raw.options.forEach((option, index) => {
      if (!isRecord(option) || typeof option.label !== "string") {
        throw new GoalInvalid(`${at}.options.${index}`, "goalExpectObject");
      }
    });
  }
  const bindings = raw.bindings ?? [];
  if (!Array.isArray(bindings) || bindings.length > MAX_LIST) {
    throw new GoalInvalid(`${at}.bindings`, "goalExpectList");
  }
  bindings.forEach((binding, index) => {
    const bindingAt = `${at}.bindings.${index}`;
    if (!isRecord(binding)) throw new GoalInvalid(bindingAt, "goalExpectObject");
    if (typeof binding.path !== "string" || !BINDING_PATH.test(binding.path)) {
      throw new GoalInvalid(`${bindingAt}.path`, "goalExpectBindingPath");
    }
    const template = binding.mode === "template";
    if (
      (!template && binding.mode !== "replace") ||
      (template && typeof binding.template !== "string")
    ) {
      throw new GoalInvalid(`${bindingAt}.mode`, "goalExpectBindingMode");
    }
  });
  return {
    ...raw,
    key,
    label: typeof label === "string" ? label : key,
    value_type: valueType,
    bindings,
  } as ConfigurableField;
}

export function checkConfigurableFields(value: unknown): ConfigurableField[] {
  if (value === undefined || value === null) return [];
  if (!Array.isArray(value)) throw new GoalInvalid("configurable_fields", "goalExpectList");
  if (value.length > MAX_FIELDS) {
    throw new GoalInvalid("configurable_fields", "goalExpectFewerItems", {
      max: String(MAX_FIELDS),
    });
  }
  const keys = new Set<string>();
  return value.map((field, index) => checkField(field, `configurable_fields.${index}`, keys));
}

/** The values, each of its field's type; a key without a field is refused. */
export function checkConfigurableValues(
  value: unknown,
  fields: readonly ConfigurableField[],
): Json {
  if (value === undefined || value === null) return {};
  if (!isRecord(value)) throw new GoalInvalid("configurable_values", "goalExpectObject");
  for (const [key, entry] of Object.entries(value)) {
    const field = fields.find((candidate) => candidate.key === key);
    if (!field) throw new GoalInvalid(`configurable_values.${key}`, "goalExpectNoSuchConfigField");
    if (!fitsType(field.value_type, entry)) {
      throw new GoalInvalid(`configurable_values.${key}`, "goalExpectConfigValue", {
        type: field.value_type,
      });
    }
  }
  return value;
}

/** The fields of a body that may change a goal; unknown fields are refused, the service's own
 * ignored. `is_public` is kept apart: it is not part of the definition. */
export function definitionChanges(body: unknown): { changes: Json; isPublic?: boolean } {
  if (!isRecord(body)) throw new GoalInvalid("goal", "goalExpectObject");
  const changes: Json = {};
  let isPublic: boolean | undefined;
  for (const [key, value] of Object.entries(body)) {
    if (key === "is_public") {
      if (typeof value !== "boolean") throw new GoalInvalid(key, "goalExpectBoolean");
      isPublic = value;
    } else if ((DEFINITION_FIELDS as readonly string[]).includes(key)) {
      changes[key] = value;
    } else if (!SERVICE_FIELDS.has(key)) {
      throw new GoalInvalid(key, "goalExpectKnownField");
    }
  }
  return isPublic === undefined ? { changes } : { changes, isPublic };
}

/** A whole definition checked, with defaults for what is absent (`icon_seed` comes from the
 * caller). Cross-checks (values against fields, bindings against conditions) are here too. */
export function checkDefinition(raw: Json, iconSeed: string): GoalDefinition {
  const { title, description, goal_type: goalType } = raw;
  if (typeof title !== "string" || title.trim() === "" || title.length > MAX_TITLE) {
    throw new GoalInvalid("title", "goalExpectTitle", { max: String(MAX_TITLE) });
  }
  if (description !== undefined && description !== null) {
    if (typeof description !== "string" || description.length > MAX_TEXT) {
      throw new GoalInvalid("description", "goalExpectTextOrNull");
    }
  }
  if (goalType !== "ongoing" && goalType !== "ending") {
    throw new GoalInvalid("goal_type", "goalExpectGoalType");
  }
  let endDate: string | null = null;
  if (raw.end_date !== undefined && raw.end_date !== null && raw.end_date !== "") {
    // A longer timestamp is cut to its day.
    endDate = typeof raw.end_date === "string" ? parseDay(raw.end_date.slice(0, 10)) : null;
    if (endDate === null) throw new GoalInvalid("end_date", "goalExpectDayOrNull");
  }
  const seed = raw.icon_seed ?? iconSeed;
  if (typeof seed !== "string" || seed.length > 200) {
    throw new GoalInvalid("icon_seed", "goalExpectText");
  }
  const conditions = checkConditions(raw.conditions ?? []);
  logic(raw.condition_logic, "condition_logic");
  const fields = checkConfigurableFields(raw.configurable_fields);
  for (const [index, field] of fields.entries()) {
    field.bindings.forEach((binding, bindingIndex) => {
      if (!pathExists(conditions, binding.path)) {
        throw new GoalInvalid(
          `configurable_fields.${index}.bindings.${bindingIndex}.path`,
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
    condition_logic: raw.condition_logic === "OR" ? "OR" : "AND",
    configurable_fields: fields,
    configurable_values: checkConfigurableValues(raw.configurable_values, fields),
  };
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
