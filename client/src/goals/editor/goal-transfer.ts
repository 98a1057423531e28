// A goal as a portable JSON document, and the strict reading of one back. Reading names the
// first thing that is wrong (as a message to translate) and builds nothing from a bad file, so
// a bad import saves nothing; the service checks again on create.

import { MAX_CONDITIONS, type Goal, type MessageDescriptor } from "@quorvel/domain";
import { OPERATORS } from "./editor-state";
import { PERIOD_OPTIONS, VALUE_TYPE_NAMES, VALUE_TYPES, type ValueType } from "./configurable";

export const EXPORT_KIND = "quorvel.goal";
export const EXPORT_VERSION = 1;

/** The export document, pretty-printed with two spaces. */
export function exportGoal(goal: Goal): string {
  const document = {
    kind: EXPORT_KIND,
    version: EXPORT_VERSION,
    goal: {
      title: goal.title,
      description: goal.description ?? null,
      icon_seed: goal.icon_seed,
      goal_type: goal.goal_type,
      end_date: goal.end_date ?? null,
      conditions: goal.conditions,
      condition_logic: goal.condition_logic,
      configurable_fields: goal.configurable_fields ?? [],
      configurable_values: goal.configurable_values ?? {},
    },
  };
  return JSON.stringify(document, null, 2);
}

/** A file name for a goal's export: its title as a slug. */
export function exportFileName(goal: Goal): string {
  const base = String(goal.title ?? "")
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, "-")
    .replace(/^-+|-+$/g, "");
  return `${base || "goal"}.json`;
}

export type ImportResult =
  { ok: true; goal: Record<string, unknown> } | { ok: false; message: MessageDescriptor };

const msg = (
  key: string,
  defaultValue: string,
  values?: MessageDescriptor["values"],
): MessageDescriptor => (values ? { key, defaultValue, values } : { key, defaultValue });

class Refusal extends Error {
  constructor(readonly descriptor: MessageDescriptor) {
    super(descriptor.defaultValue);
  }
}
const refuse = (...args: Parameters<typeof msg>): never => {
  throw new Refusal(msg(...args));
};

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);
const isNumber = (value: unknown): value is number =>
  typeof value === "number" && Number.isFinite(value);
const isPositiveInteger = (value: unknown) => Number.isInteger(value) && (value as number) >= 1;
const present = (value: unknown) => value !== undefined && value !== null;

const CONDITION_TYPES = ["items_finished", "items_created", "logs_created", "all_items_finished"];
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
const PERIODS = PERIOD_OPTIONS.map((option) => option.value);

/** Where in the goal a problem is: "condition 2" or "group 1, condition 3". */
const place = (item: number, member: number | null): MessageDescriptor =>
  member === null
    ? msg("goals.import.placeCondition", "condition {{n}}", { n: item + 1 })
    : msg("goals.import.placeMember", "group {{group}}, condition {{n}}", {
        group: item + 1,
        n: member + 1,
      });

function checkLogic(value: unknown, where: MessageDescriptor, name: string) {
  if (present(value) && value !== "AND" && value !== "OR") {
    refuse("goals.import.badLogic", "{{where}}: {{name}} must be AND or OR.", { where, name });
  }
}

function checkFilterValue(field: string, operator: string, value: unknown): boolean {
  switch (field) {
    case "hashtags":
      return Array.isArray(value) && value.every((tag) => typeof tag === "string");
    case "effort_category":
      return typeof value === "string" && CATEGORIES.includes(value);
    case "finished_on_time":
      return typeof value === "boolean";
    case "contains_word":
      return typeof value === "string";
    case "item_type":
      return typeof value === "string" && ITEM_TYPES.includes(value);
    default: {
      const hour = field !== "duration_minutes";
      const fits = (n: unknown) =>
        isNumber(n) && n >= 0 && (!hour || (n <= 23 && Number.isInteger(n)));
      if (operator === "between")
        return Array.isArray(value) && value.length === 2 && value.every(fits);
      return fits(value);
    }
  }
}

const FILTER_EXPECTS: Record<string, string> = {
  hashtags: "a list of tag names",
  effort_category: "one of the twelve categories",
  finished_on_time: "true or false",
  contains_word: "a text",
  item_type: "recurring, today, someday or quorvel",
  duration_minutes: "a number of minutes (two for between)",
  created_at: "an hour from 0 to 23 (two for between)",
  completed_at: "an hour from 0 to 23 (two for between)",
};

function checkCondition(raw: unknown, where: MessageDescriptor) {
  if (!isRecord(raw)) refuse("goals.import.notObject", "{{where}} is not an object.", { where });
  const condition = raw as Record<string, unknown>;
  if (typeof condition.type !== "string" || !CONDITION_TYPES.includes(condition.type)) {
    refuse("goals.import.unknownType", '{{where}} has an unknown type "{{type}}".', {
      where,
      type: String(condition.type),
    });
  }
  if (present(condition.target_count) && !isPositiveInteger(condition.target_count)) {
    refuse(
      "goals.import.badTarget",
      "{{where}}: the target must be a whole number of at least 1.",
      {
        where,
      },
    );
  }
  if (present(condition.period_type) && !PERIODS.includes(condition.period_type as string)) {
    refuse("goals.import.badPeriod", "{{where}}: the period must be day, week, month or year.", {
      where,
    });
  }
  if (present(condition.period_interval) && !isPositiveInteger(condition.period_interval)) {
    refuse(
      "goals.import.badInterval",
      "{{where}}: the period interval must be a whole number of at least 1.",
      { where },
    );
  }
  checkLogic(condition.filter_logic, where, "filter_logic");
  if (!present(condition.filters)) return;
  if (!Array.isArray(condition.filters)) {
    refuse("goals.import.filtersNotList", "{{where}}: filters must be a list.", { where });
  }
  (condition.filters as unknown[]).forEach((filter, index) => {
    const n = index + 1;
    if (!isRecord(filter) || typeof filter.field !== "string" || !(filter.field in OPERATORS)) {
      refuse("goals.import.unknownFilter", '{{where}}, filter {{n}}: unknown field "{{field}}".', {
        where,
        n,
        field: isRecord(filter) ? String(filter.field) : "",
      });
    }
    const { field, operator, value } = filter as Record<string, unknown>;
    const operators = OPERATORS[field as keyof typeof OPERATORS];
    const allowed =
      field === "duration_minutes" || field === "created_at" || field === "completed_at"
        ? [...operators, "eq"]
        : operators;
    if (typeof operator !== "string" || !allowed.includes(operator)) {
      refuse(
        "goals.import.badOperator",
        '{{where}}, filter {{n}} ({{field}}): unknown operator "{{operator}}".',
        { where, n, field: String(field), operator: String(operator) },
      );
    }
    if (!checkFilterValue(String(field), String(operator), value)) {
      refuse(
        "goals.import.badFilterValue",
        "{{where}}, filter {{n}} ({{field}}): the value must be {{expected}}.",
        {
          where,
          n,
          field: String(field),
          expected: msg(
            `goals.import.expects.${String(field)}`,
            FILTER_EXPECTS[String(field)] ?? "",
          ),
        },
      );
    }
  });
}

function checkConditions(items: unknown[]) {
  const total = items.reduce<number>(
    (sum, item) =>
      sum + (isRecord(item) && Array.isArray(item.conditions) ? item.conditions.length : 1),
    0,
  );
  if (total > MAX_CONDITIONS) {
    refuse(
      "goals.import.tooMany",
      "The goal has {{count}} conditions; at most {{max}} are allowed.",
      {
        count: total,
        max: MAX_CONDITIONS,
      },
    );
  }
  items.forEach((item, index) => {
    const where = place(index, null);
    if (isRecord(item) && index > 0) checkLogic(item.logic_op, where, "logic_op");
    if (!isRecord(item) || item.type !== "group") return checkCondition(item, where);
    const groupPlace = msg("goals.import.placeGroup", "group {{n}}", { n: index + 1 });
    checkLogic(item.inner_logic, groupPlace, "inner_logic");
    if (!Array.isArray(item.conditions)) {
      refuse("goals.import.groupNotList", "{{where}}: its conditions must be a list.", {
        where: groupPlace,
      });
    }
    (item.conditions as unknown[]).forEach((member, memberIndex) => {
      if (isRecord(member) && member.type === "group") {
        refuse(
          "goals.import.nestedGroup",
          "{{where}} is a group inside a group; groups cannot be nested.",
          {
            where: place(index, memberIndex),
          },
        );
      }
      checkCondition(member, place(index, memberIndex));
    });
  });
}

function valueFits(type: ValueType, value: unknown): boolean {
  switch (type) {
    case "number":
      return isNumber(value);
    case "boolean":
      return typeof value === "boolean";
    case "tags":
      return Array.isArray(value) && value.every((tag) => typeof tag === "string");
    case "number_range":
      return Array.isArray(value) && value.every(isNumber);
    case "period_type":
      return value === "" || PERIODS.includes(value as string);
    default:
      return typeof value === "string";
  }
}

function checkConfigurable(fields: unknown[], values: Record<string, unknown>) {
  const types = new Map<string, ValueType>();
  fields.forEach((field, index) => {
    if (!isRecord(field) || typeof field.key !== "string" || field.key.trim() === "") {
      refuse("goals.import.fieldKey", "Configurable field {{n}} needs a key.", { n: index + 1 });
    }
    const { key, value_type: type } = field as Record<string, unknown>;
    if (!VALUE_TYPES.includes(type as ValueType)) {
      refuse(
        "goals.import.fieldType",
        'Configurable field "{{key}}" has an unknown type "{{type}}".',
        {
          key: String(key),
          type: String(type),
        },
      );
    }
    types.set(String(key), type as ValueType);
  });
  for (const [key, value] of Object.entries(values)) {
    const type = types.get(key);
    if (type === undefined) {
      refuse("goals.import.valueWithoutField", 'Configurable value "{{key}}" has no field.', {
        key,
      });
    } else if (value !== null && !valueFits(type, value)) {
      refuse("goals.import.valueType", 'Configurable value "{{key}}" must be of type {{type}}.', {
        key,
        type: msg(`goals.valueType.${type}`, VALUE_TYPE_NAMES[type]),
      });
    }
  }
}

function readGoal(text: string): Record<string, unknown> {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return refuse("goals.import.notJson", "Paste valid JSON.");
  }
  if (!isRecord(parsed)) refuse("goals.import.notExport", "Paste a valid goal export.");
  const outer = parsed as Record<string, unknown>;
  const goal = outer.kind === EXPORT_KIND && outer.version === EXPORT_VERSION ? outer.goal : outer;
  if (!isRecord(goal)) refuse("goals.import.notExport", "Paste a valid goal export.");
  const g = goal as Record<string, unknown>;
  if (typeof g.title !== "string" || g.title.trim() === "")
    refuse("goals.import.noTitle", "goal export must include a title.");
  if (g.goal_type !== "ongoing" && g.goal_type !== "ending")
    refuse("goals.import.noGoalType", "goal export must include a valid goal type.");
  if (g.condition_logic !== "AND" && g.condition_logic !== "OR")
    refuse("goals.import.noLogic", "goal export must include a valid condition logic.");
  if (!Array.isArray(g.conditions))
    refuse("goals.import.noConditions", "goal export must include conditions.");
  if (present(g.configurable_fields) && !Array.isArray(g.configurable_fields))
    refuse("goals.import.fieldsNotList", "goal export configurable fields must be an array.");
  if (present(g.configurable_values) && !isRecord(g.configurable_values))
    refuse("goals.import.valuesNotObject", "goal export configurable values must be an object.");
  if (present(g.icon_seed) && typeof g.icon_seed !== "string")
    refuse("goals.import.seedNotText", "goal export icon seed must be a string.");
  if (g.description !== undefined && g.description !== null && typeof g.description !== "string")
    refuse("goals.import.descriptionType", "description must be a string or null");
  if (g.end_date !== undefined && g.end_date !== null && typeof g.end_date !== "string")
    refuse("goals.import.endDateType", "end_date must be a string or null");
  return g;
}

/** Reads an export document (or a bare goal) into a create body, or names what is wrong. */
export function parseGoalImport(text: string): ImportResult {
  try {
    const g = readGoal(text);
    const conditions = g.conditions as unknown[];
    const fields = (g.configurable_fields as unknown[] | undefined) ?? [];
    const values = (g.configurable_values as Record<string, unknown> | undefined) ?? {};
    checkConditions(conditions);
    checkConfigurable(fields, values);
    const goal: Record<string, unknown> = {
      title: g.title,
      description: g.description ?? null,
      goal_type: g.goal_type,
      end_date: g.end_date ?? null,
      conditions,
      condition_logic: g.condition_logic,
      configurable_fields: fields,
      configurable_values: values,
      is_public: false,
    };
    if (typeof g.icon_seed === "string") goal.icon_seed = g.icon_seed;
    return { ok: true, goal };
  } catch (error) {
    if (error instanceof Refusal) return { ok: false, message: error.descriptor };
    throw error;
  }
}
