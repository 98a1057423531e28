// Configurable values written into the definition they are bound to: a replace binding sets its
// path to the value, a template binding sets it to its template with every `{{key}}` filled in.
// The bindings keep their templates, so values can be applied again after any change.

import {
  checkGoalConditions,
  GOAL_LIMITS,
  GoalInvalid,
  parseDay,
  type GoalConfigurableField,
  type GoalDefinition,
  type GoalValueType,
} from "@quorvel/domain";
import { isRecord } from "./definition.js";

const PLACEHOLDER = /\{\{\s*([A-Za-z][A-Za-z0-9_]*)\s*\}\}/g;

/** Whether a value counts as not given for its type (it then leaves the definition alone). */
function isEmpty(type: GoalValueType, value: unknown): boolean {
  if (value === null || value === undefined) return true;
  switch (type) {
    case "tags":
    case "number_range":
      return !Array.isArray(value) || value.length === 0;
    case "number":
    case "boolean":
      return false;
    default:
      return typeof value === "string" && value.trim() === "";
  }
}

const asText = (value: unknown) => (Array.isArray(value) ? value.join(", ") : String(value));

function setPath(target: Record<string, unknown>, path: string, value: unknown): void {
  const parts = path.split(".");
  let node: unknown = target;
  for (const part of parts.slice(0, -1)) {
    node = Array.isArray(node) ? node[Number(part)] : isRecord(node) ? node[part] : undefined;
    if (node === undefined) return;
  }
  const last = parts.at(-1);
  if (last !== undefined && isRecord(node)) node[last] = value;
}

/** The definition with its configurable values applied, checked again: a value may make a
 * condition or the title invalid (a target of 0), which is refused like a bad definition. */
export function applyConfiguration(definition: GoalDefinition): GoalDefinition {
  const fields = definition.configurable_fields;
  if (fields.length === 0) return definition;
  const applied = structuredClone(definition) as unknown as Record<string, unknown>;
  const byKey = new Map(fields.map((field) => [field.key.toLowerCase(), field]));
  const valueOf = (field: GoalConfigurableField): unknown => {
    const given = definition.configurable_values[field.key];
    const value = isEmpty(field.value_type, given) ? field.default_value : given;
    return isEmpty(field.value_type, value) ? null : value;
  };
  for (const field of fields) {
    const value = valueOf(field);
    for (const binding of field.bindings) {
      if (binding.mode === "template") {
        const text = (binding.template ?? "").replace(PLACEHOLDER, (whole, key: string) => {
          const named = byKey.get(key.toLowerCase());
          const filled = named ? valueOf(named) : null;
          return filled === null ? whole : asText(filled);
        });
        setPath(applied, binding.path, text);
      } else if (value !== null) {
        setPath(applied, binding.path, value);
      }
    }
  }
  const result = applied as unknown as GoalDefinition;
  if (
    typeof result.title !== "string" ||
    result.title.trim() === "" ||
    result.title.length > GOAL_LIMITS.title
  ) {
    throw new GoalInvalid(["title"], "goalExpectTitle", { max: String(GOAL_LIMITS.title) });
  }
  if (
    result.end_date !== null &&
    (typeof result.end_date !== "string" || parseDay(result.end_date) === null)
  ) {
    throw new GoalInvalid(["end_date"], "goalExpectDayOrNull");
  }
  if (result.description !== null && typeof result.description !== "string") {
    result.description = asText(result.description);
  }
  checkGoalConditions(result.conditions);
  return result;
}
