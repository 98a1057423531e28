// Configurable values: a template's parameters, each a field with a key, a label, a type, a
// default and the paths of the goal it fills in. Pure: the editor's buttons and the adoption
// form work through these.

import { GOAL_VALUE_TYPES, type GoalValueType } from "@quorvel/domain";

/** The value types, as the goal definition check knows them. */
export const VALUE_TYPES = GOAL_VALUE_TYPES;
export type ValueType = GoalValueType;

export interface Binding {
  path: string;
  mode: "replace" | "template";
  template: string | null;
}

export interface ChoiceOption {
  value: string;
  label: string;
}

export interface ConfigurableField {
  key: string;
  label: string;
  value_type: ValueType;
  required?: boolean;
  default_value?: unknown;
  options?: ChoiceOption[];
  bindings: Binding[];
}

export const PERIOD_OPTIONS: ChoiceOption[] = ["day", "week", "month", "year"].map((value) => ({
  value,
  label: value,
}));

/** `{{ key }}`: a letter, then letters, digits or underscores. */
const PLACEHOLDER = /\{\{\s*([a-z][a-z0-9_]*)\s*\}\}/gi;

export function placeholderKeys(text: unknown): string[] {
  if (typeof text !== "string") return [];
  return [...text.matchAll(PLACEHOLDER)].map((match) => (match[1] ?? "").toLowerCase());
}

export function slug(text: string): string {
  const made = text
    .trim()
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, "_")
    .replace(/^_+|_+$/g, "");
  return made === "" ? "value" : made;
}

export function emptyValue(type: ValueType): unknown {
  if (type === "tags" || type === "number_range") return [];
  if (type === "number") return 0;
  if (type === "boolean") return false;
  return "";
}

export function isEmptyValue(type: ValueType, value: unknown): boolean {
  if (value === null || value === undefined) return true;
  switch (type) {
    case "text":
    case "date":
    case "choice":
    case "period_type":
      return String(value).trim() === "";
    case "tags":
    case "number_range":
      return !Array.isArray(value) || value.length === 0;
    case "number":
    case "boolean":
      return value === emptyValue(type);
  }
}

/** What a make-configurable button stands for. */
export interface ConfigurableTarget {
  path: string;
  label: string;
  type: ValueType;
  value: unknown;
  mode: "replace" | "template";
  options?: ChoiceOption[];
}

const withoutPath = (fields: ConfigurableField[], path: string) =>
  fields
    .map((field) => ({
      ...field,
      bindings: field.bindings.filter((binding) => binding.path !== path),
    }))
    .filter((field) => field.bindings.length > 0);

export const bindsPath = (fields: ConfigurableField[], path: string) =>
  fields.some((field) => field.bindings.some((binding) => binding.path === path));

function uniqueKey(fields: ConfigurableField[], base: string): string {
  const taken = new Set(fields.map((field) => field.key));
  if (!taken.has(base)) return base;
  for (let n = 2; ; n += 1) if (!taken.has(`${base}_${n}`)) return `${base}_${n}`;
}

function labelFrom(text: string): string {
  const plain = text.replace(/[{}]/g, "").replace(/_/g, " ").trim();
  return plain === "" ? "Value" : plain.charAt(0).toUpperCase() + plain.slice(1);
}

/**
 * Pressing a make-configurable button: a bound path is unbound (a field left without bindings
 * goes); otherwise a field named by a placeholder in the value gains the binding, or a new field
 * is made.
 */
export function toggleConfigurable(
  fields: ConfigurableField[],
  target: ConfigurableTarget,
): ConfigurableField[] {
  if (bindsPath(fields, target.path)) return withoutPath(fields, target.path);
  const binding: Binding = {
    path: target.path,
    mode: target.mode,
    template: target.mode === "template" ? String(target.value ?? "") : null,
  };
  const placeholder = placeholderKeys(target.value)[0] ?? null;
  const named = placeholder ?? slug(target.label);
  const existing =
    placeholder === null
      ? -1
      : fields.findIndex((field) => field.key === placeholder || slug(field.key) === placeholder);
  if (existing >= 0) {
    return fields.map((field, index) =>
      index === existing
        ? {
            ...field,
            required: field.required ?? true,
            options: field.options ?? target.options,
            bindings: [...field.bindings, binding],
          }
        : field,
    );
  }
  const key = uniqueKey(fields, named);
  const field: ConfigurableField = {
    key,
    label: labelFrom(placeholder ?? target.label),
    value_type: target.type,
    required: true,
    default_value: placeholder !== null ? emptyValue(target.type) : target.value,
    bindings: [binding],
  };
  if (target.options) field.options = target.options;
  return [...fields, field];
}

/** Reads a stored goal's configurable fields, keeping only well-formed ones. */
export function readFields(raw: unknown): ConfigurableField[] {
  if (!Array.isArray(raw)) return [];
  return raw.flatMap((entry): ConfigurableField[] => {
    if (typeof entry !== "object" || entry === null) return [];
    const field = entry as Record<string, unknown>;
    if (typeof field.key !== "string" || !VALUE_TYPES.includes(field.value_type as ValueType))
      return [];
    const bindings = Array.isArray(field.bindings)
      ? (field.bindings.filter(
          (binding) =>
            typeof binding === "object" &&
            binding !== null &&
            typeof (binding as Binding).path === "string",
        ) as Binding[])
      : [];
    return [
      {
        ...(field as object),
        key: field.key,
        label: typeof field.label === "string" ? field.label : field.key,
        value_type: field.value_type as ValueType,
        bindings,
      },
    ];
  });
}

/** Whether an adoption value is missing for a required field. */
export function isMissingValue(field: ConfigurableField, value: unknown): boolean {
  if (field.required === false) return false;
  if (value === null || value === undefined) return true;
  switch (field.value_type) {
    case "text":
    case "date":
      return String(value).trim() === "";
    case "choice":
    case "period_type": {
      const text = String(value).trim();
      const options = field.options ?? (field.value_type === "period_type" ? PERIOD_OPTIONS : []);
      return text === "" || (options.length > 0 && !options.some((o) => o.value === text));
    }
    case "tags":
    case "number_range":
      return !Array.isArray(value) || value.length === 0;
    default:
      return false;
  }
}

/** The value a field starts with when a goal is configured or adopted. */
export function initialValue(field: ConfigurableField, values: Record<string, unknown>): unknown {
  if (field.key in values) return values[field.key];
  if (field.default_value !== undefined) return field.default_value;
  return emptyValue(field.value_type);
}

/** The type names shown to the author. */
export const VALUE_TYPE_NAMES: Record<ValueType, string> = {
  text: "Text",
  number: "Number",
  boolean: "Yes/no",
  date: "Date",
  choice: "Choice",
  period_type: "Period",
  tags: "Tags",
  number_range: "Number range",
};
