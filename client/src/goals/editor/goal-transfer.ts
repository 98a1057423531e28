// A goal as a portable JSON document, and the strict reading of one back. Reading names the
// first thing that is wrong (as a message to translate) and builds nothing from a bad file, so
// a bad import saves nothing. The definition is checked by the domain's `checkGoalDefinition`,
// as the service checks it on create; here its refusal is worded for the person importing.

import {
  checkGoalDefinition,
  GOAL_LIMITS,
  GoalInvalid,
  type Goal,
  type GoalPath,
  type MessageDescriptor,
} from "@quorvel/domain";
import { VALUE_TYPE_NAMES, type ValueType } from "./configurable";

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

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);
const isFilled = (value: unknown) => typeof value === "string" && value.trim() !== "";

/** The part of the goal a path names (undefined where there is none). */
function valueAt(goal: unknown, path: GoalPath): unknown {
  let node = goal;
  for (const part of path) {
    if (Array.isArray(node) && typeof part === "number") node = node[part];
    else if (isRecord(node) && typeof part === "string" && Object.hasOwn(node, part)) {
      node = node[part];
    } else return undefined;
  }
  return node;
}

/** Where in the goal a problem is: "condition 2" or "group 1, condition 3". */
const place = (item: number, member: number | null): MessageDescriptor =>
  member === null
    ? msg("goals.import.placeCondition", "condition {{n}}", { n: item + 1 })
    : msg("goals.import.placeMember", "group {{group}}, condition {{n}}", {
        group: item + 1,
        n: member + 1,
      });
const groupPlace = (item: number) => msg("goals.import.placeGroup", "group {{n}}", { n: item + 1 });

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

const typeName = (type: string) =>
  msg(`goals.valueType.${type}`, VALUE_TYPE_NAMES[type as ValueType] ?? type);

/** A refusal inside a filter: `at` is the filter's path, `rest` what follows it. */
function filterMessage(
  goal: unknown,
  where: MessageDescriptor,
  at: GoalPath,
  rest: GoalPath,
): MessageDescriptor {
  const n = Number(at.at(-1)) + 1;
  const filter = valueAt(goal, at);
  const field = isRecord(filter) ? String(filter.field) : "";
  if (rest[0] === "operator") {
    return msg(
      "goals.import.badOperator",
      '{{where}}, filter {{n}} ({{field}}): unknown operator "{{operator}}".',
      { where, n, field, operator: String(isRecord(filter) ? filter.operator : "") },
    );
  }
  if (rest[0] === "value") {
    return msg(
      "goals.import.badFilterValue",
      "{{where}}, filter {{n}} ({{field}}): the value must be {{expected}}.",
      {
        where,
        n,
        field,
        expected: msg(`goals.import.expects.${field}`, FILTER_EXPECTS[field] ?? ""),
      },
    );
  }
  return msg("goals.import.unknownFilter", '{{where}}, filter {{n}}: unknown field "{{field}}".', {
    where,
    n,
    field,
  });
}

/** A refusal inside the condition items. */
function conditionMessage(fault: GoalInvalid, goal: unknown): MessageDescriptor {
  const path = fault.path;
  if (path.length === 1) {
    return fault.expected === "goalExpectFewerConditions"
      ? msg(
          "goals.import.tooMany",
          "The goal has {{count}} conditions; at most {{max}} are allowed.",
          {
            count: Number(fault.params.count),
            max: Number(fault.params.max),
          },
        )
      : msg("goals.import.noConditions", "goal export must include conditions.");
  }
  const item = Number(path[1]);
  const inGroup = path[2] === "conditions" && typeof path[3] === "number";
  const where = place(item, inGroup ? Number(path[3]) : null);
  const at = path.slice(0, inGroup ? 4 : 2);
  const [part, ...rest] = path.slice(at.length);
  switch (part) {
    case undefined:
      return fault.expected === "goalExpectNoNestedGroup"
        ? msg(
            "goals.import.nestedGroup",
            "{{where}} is a group inside a group; groups cannot be nested.",
            { where },
          )
        : msg("goals.import.notObject", "{{where}} is not an object.", { where });
    case "conditions":
      return msg("goals.import.groupNotList", "{{where}}: its conditions must be a list.", {
        where: groupPlace(item),
      });
    case "inner_logic":
      return msg("goals.import.badLogic", "{{where}}: {{name}} must be AND or OR.", {
        where: groupPlace(item),
        name: part,
      });
    case "filter_logic":
    case "logic_op":
      return msg("goals.import.badLogic", "{{where}}: {{name}} must be AND or OR.", {
        where,
        name: part,
      });
    case "type":
      return msg("goals.import.unknownType", '{{where}} has an unknown type "{{type}}".', {
        where,
        type: String(valueAt(goal, path)),
      });
    case "target_count":
      return msg(
        "goals.import.badTarget",
        "{{where}}: the target must be a whole number of at least 1.",
        { where },
      );
    case "period_type":
      return msg(
        "goals.import.badPeriod",
        "{{where}}: the period must be day, week, month or year.",
        { where },
      );
    case "period_interval":
      return msg(
        "goals.import.badInterval",
        "{{where}}: the period interval must be a whole number of at least 1.",
        { where },
      );
    case "filters":
      if (rest.length > 0) {
        return filterMessage(goal, where, [...at, part, rest[0] ?? 0], rest.slice(1));
      }
      return fault.expected === "goalExpectFewerItems"
        ? msg("goals.import.tooManyFilters", "{{where}}: at most {{max}} filters are allowed.", {
            where,
            max: Number(fault.params.max),
          })
        : msg("goals.import.filtersNotList", "{{where}}: filters must be a list.", { where });
    default:
      return invalid(fault);
  }
}

/** A refusal in the configurable fields. */
function fieldMessage(fault: GoalInvalid, goal: unknown): MessageDescriptor {
  const [, index, part, entry, entryPart] = fault.path;
  if (index === undefined) {
    return fault.expected === "goalExpectFewerItems"
      ? msg(
          "goals.import.tooManyFields",
          "The goal has {{count}} configurable fields; at most {{max}} are allowed.",
          { count: Number(fault.params.count), max: Number(fault.params.max) },
        )
      : msg("goals.import.fieldsNotList", "goal export configurable fields must be an array.");
  }
  const n = Number(index) + 1;
  const field = valueAt(goal, ["configurable_fields", index]);
  const key = isRecord(field) ? String(field.key) : "";
  switch (part) {
    case undefined:
      return msg("goals.import.fieldKey", "Configurable field {{n}} needs a key.", { n });
    case "key":
      return isFilled(isRecord(field) ? field.key : undefined)
        ? msg(
            "goals.import.fieldKeyForm",
            "Configurable field {{n}} needs a key of its own: a letter, then letters, digits or _.",
            { n },
          )
        : msg("goals.import.fieldKey", "Configurable field {{n}} needs a key.", { n });
    case "value_type":
      return msg(
        "goals.import.fieldType",
        'Configurable field "{{key}}" has an unknown type "{{type}}".',
        { key, type: String(isRecord(field) ? field.value_type : "") },
      );
    case "label":
      return msg(
        "goals.import.fieldLabel",
        'Configurable field "{{key}}": the label must be a text of at most {{max}} characters.',
        { key, max: GOAL_LIMITS.title },
      );
    case "required":
      return msg(
        "goals.import.fieldRequired",
        'Configurable field "{{key}}": required must be true or false.',
        { key },
      );
    case "default_value":
      return msg(
        "goals.import.fieldDefault",
        'Configurable field "{{key}}": the default value must be of type {{type}}.',
        { key, type: typeName(String(fault.params.type)) },
      );
    case "options":
      return msg(
        "goals.import.fieldOptions",
        'Configurable field "{{key}}": the options must be a list of values with labels.',
        { key },
      );
    case "bindings":
      if (entryPart === "path" || entryPart === "mode") {
        const values = { key, n: Number(entry) + 1 };
        return entryPart === "path"
          ? msg(
              "goals.import.bindingPath",
              'Configurable field "{{key}}", binding {{n}}: the path names no part of this goal a value may set.',
              values,
            )
          : msg(
              "goals.import.bindingMode",
              'Configurable field "{{key}}", binding {{n}}: the mode must be replace, or template with a template text.',
              values,
            );
      }
      return msg(
        "goals.import.fieldBindings",
        'Configurable field "{{key}}": the bindings must be a list of objects.',
        { key },
      );
    default:
      return invalid(fault);
  }
}

const invalid = (fault: GoalInvalid) =>
  msg("goals.import.invalid", "{{field}} is not valid.", { field: fault.field });

/** The refusal in the words of the import, which the library screen shows. */
function importMessage(fault: GoalInvalid, goal: Record<string, unknown>): MessageDescriptor {
  const [head, key] = fault.path;
  switch (head) {
    case "title":
      return isFilled(goal.title)
        ? msg(
            "goals.import.titleTooLong",
            "goal export title must be at most {{max}} characters.",
            {
              max: Number(fault.params.max),
            },
          )
        : msg("goals.import.noTitle", "goal export must include a title.");
    case "goal_type":
      return msg("goals.import.noGoalType", "goal export must include a valid goal type.");
    case "condition_logic":
      return msg("goals.import.noLogic", "goal export must include a valid condition logic.");
    case "conditions":
      return conditionMessage(fault, goal);
    case "configurable_fields":
      return fieldMessage(fault, goal);
    case "configurable_values":
      if (key === undefined) {
        return msg(
          "goals.import.valuesNotObject",
          "goal export configurable values must be an object.",
        );
      }
      return fault.expected === "goalExpectNoSuchConfigField"
        ? msg("goals.import.valueWithoutField", 'Configurable value "{{key}}" has no field.', {
            key: String(key),
          })
        : msg("goals.import.valueType", 'Configurable value "{{key}}" must be of type {{type}}.', {
            key: String(key),
            type: typeName(String(fault.params.type)),
          });
    case "icon_seed":
      return typeof goal.icon_seed === "string"
        ? msg(
            "goals.import.seedTooLong",
            "goal export icon seed must be at most {{max}} characters.",
            {
              max: Number(fault.params.max),
            },
          )
        : msg("goals.import.seedNotText", "goal export icon seed must be a string.");
    case "description":
      return typeof goal.description === "string"
        ? msg("goals.import.descriptionTooLong", "description must be at most {{max}} characters", {
            max: Number(fault.params.max),
          })
        : msg("goals.import.descriptionType", "description must be a string or null");
    case "end_date":
      return typeof goal.end_date === "string"
        ? msg("goals.import.endDateNotDay", "end_date must be a date written yyyy-MM-dd, or null")
        : msg("goals.import.endDateType", "end_date must be a string or null");
    default:
      return invalid(fault);
  }
}

/** The goal an export document holds (a bare goal is accepted), or the message why not. */
function readDocument(
  text: string,
): { goal: Record<string, unknown> } | { message: MessageDescriptor } {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return { message: msg("goals.import.notJson", "Paste valid JSON.") };
  }
  const notExport = { message: msg("goals.import.notExport", "Paste a valid goal export.") };
  if (!isRecord(parsed)) return notExport;
  const goal =
    parsed.kind === EXPORT_KIND && parsed.version === EXPORT_VERSION ? parsed.goal : parsed;
  return isRecord(goal) ? { goal } : notExport;
}

/** Reads an export document (or a bare goal) into a create body, or names what is wrong. */
export function parseGoalImport(text: string): ImportResult {
  const read = readDocument(text);
  if ("message" in read) return { ok: false, message: read.message };
  const g = read.goal;
  try {
    // The service picks the seed of a goal that names none.
    checkGoalDefinition(g, "");
  } catch (error) {
    if (error instanceof GoalInvalid) return { ok: false, message: importMessage(error, g) };
    throw error;
  }
  const goal: Record<string, unknown> = {
    title: g.title,
    description: g.description ?? null,
    goal_type: g.goal_type,
    end_date: g.end_date ?? null,
    conditions: g.conditions,
    condition_logic: g.condition_logic,
    configurable_fields: g.configurable_fields ?? [],
    configurable_values: g.configurable_values ?? {},
    is_public: false,
  };
  if (typeof g.icon_seed === "string") goal.icon_seed = g.icon_seed;
  return { ok: true, goal };
}
