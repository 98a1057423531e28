// Reading a stored goal's condition items. Goals come from storage, the network and imported
// files, so any part may be missing, of another type or unknown: what cannot be read becomes an
// unreadable item, which counts nothing, and never an exception.

import { MAX_INTERVAL } from "./windows.js";
import type { ConditionType, Logic, PeriodType } from "./types.js";
import { CONDITION_TYPES, PERIOD_TYPES } from "./vocabulary.js";

/** Conditions evaluated per goal; later ones are unreadable (a stored goal may hold thousands). */
export const MAX_CONDITIONS = 100;

export interface ReadFilter {
  field: string;
  operator: string;
  value: unknown;
  /** Lowercased tag names of a `hashtags` filter; null when its value is not a non-empty list. */
  tags: string[] | null;
  /** Lowercased text of a `contains_word` filter; null when it is not text. */
  word: string | null;
}

/** The lowercased names a `hashtags` filter asks for (an entry that is not text matches none). */
function wantedTags(value: unknown): string[] | null {
  if (!Array.isArray(value) || value.length === 0) return null;
  return value.map((tag) => (typeof tag === "string" ? tag.toLowerCase() : "\u0000"));
}

export interface ReadCondition {
  kind: "condition";
  type: ConditionType;
  /** `target_count`, 1 when absent. */
  target: number;
  /** Whether `target_count` was given (the skill view tells the two apart). */
  hasTargetCount: boolean;
  period: PeriodType | null;
  /** At least 1; 1 for periods that ignore it. */
  interval: number;
  /** Null when the stored filters cannot be read: then nothing matches. */
  filters: ReadFilter[] | null;
  filterLogic: Logic;
  raw: Record<string, unknown>;
}

export interface ReadGroup {
  kind: "group";
  innerLogic: Logic;
  conditions: (ReadCondition | Unreadable)[];
}

export interface Unreadable {
  kind: "unreadable";
  raw: unknown;
}

export type ReadItem = ReadCondition | ReadGroup | Unreadable;

export interface ReadTopItem {
  item: ReadItem;
  /** The joiner to the previous item; null for the first. */
  joiner: Logic | null;
}

export const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

const logicOf = (value: unknown, fallback: Logic): Logic =>
  value === "AND" || value === "OR" ? value : fallback;

/** The period and its interval as the window uses them. */
function readPeriod(raw: Record<string, unknown>): { period: PeriodType | null; interval: number } {
  const type = raw.period_type;
  if (type === null || type === undefined) return { period: null, interval: 1 };
  // An unknown period text is a year, as the window reads it.
  const period = (
    typeof type === "string" && PERIOD_TYPES.includes(type) ? type : "year"
  ) as PeriodType;
  const given = raw.period_interval;
  const interval =
    period !== "year" && typeof given === "number" && Number.isFinite(given)
      ? Math.min(MAX_INTERVAL, Math.max(1, Math.floor(given)))
      : 1;
  return { period, interval };
}

function readFilters(value: unknown): ReadFilter[] | null {
  if (value === undefined || value === null) return [];
  if (!Array.isArray(value)) return null;
  const filters: ReadFilter[] = [];
  for (const filter of value) {
    // A filter that is not an object names no field and matches nothing.
    if (!isRecord(filter) || typeof filter.field !== "string") {
      filters.push({ field: "", operator: "", value: undefined, tags: null, word: null });
      continue;
    }
    filters.push({
      field: filter.field,
      operator: typeof filter.operator === "string" ? filter.operator : "",
      value: filter.value,
      tags: wantedTags(filter.value),
      word: typeof filter.value === "string" ? filter.value.toLowerCase() : null,
    });
  }
  return filters;
}

export function readCondition(raw: unknown): ReadCondition | Unreadable {
  if (!isRecord(raw) || typeof raw.type !== "string" || !CONDITION_TYPES.includes(raw.type)) {
    return { kind: "unreadable", raw };
  }
  const given = raw.target_count;
  if (
    given !== undefined &&
    given !== null &&
    (typeof given !== "number" || !Number.isFinite(given) || given < 0)
  ) {
    return { kind: "unreadable", raw };
  }
  if (
    raw.period_type !== undefined &&
    raw.period_type !== null &&
    typeof raw.period_type !== "string"
  ) {
    return { kind: "unreadable", raw };
  }
  const { period, interval } = readPeriod(raw);
  return {
    kind: "condition",
    type: raw.type as ConditionType,
    target: typeof given === "number" ? given : 1,
    hasTargetCount: typeof given === "number",
    period,
    interval,
    filters: readFilters(raw.filters),
    filterLogic: logicOf(raw.filter_logic, "AND"),
    raw,
  };
}

/**
 * The top-level items of a goal with their joiners. A group inside a group, and every item past
 * the first `MAX_CONDITIONS` conditions, is unreadable.
 */
export function readItems(conditions: unknown, conditionLogic: unknown): ReadTopItem[] {
  if (!Array.isArray(conditions)) return [];
  const goalLogic = logicOf(conditionLogic, "AND");
  let budget = MAX_CONDITIONS;
  return conditions.map((raw, index) => {
    const joiner = index === 0 ? null : logicOf(isRecord(raw) ? raw.logic_op : null, goalLogic);
    let item: ReadItem;
    if (budget <= 0) item = { kind: "unreadable", raw };
    else if (isRecord(raw) && raw.type === "group") {
      const members = Array.isArray(raw.conditions) ? raw.conditions : null;
      if (members === null) item = { kind: "unreadable", raw };
      else {
        item = {
          kind: "group",
          innerLogic: logicOf(raw.inner_logic, "AND"),
          conditions: members.map((member) =>
            budget-- > 0 ? readCondition(member) : { kind: "unreadable", raw: member },
          ),
        };
      }
    } else {
      budget -= 1;
      item = readCondition(raw);
    }
    return { item, joiner };
  });
}
