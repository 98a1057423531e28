// Which view a goal gets, decided from its stored conditions.

import { parseDay, type Day } from "../days.js";
import { isRecord, readCondition, type ReadCondition } from "./read.js";
import type { ConditionResult, GoalDisplayKind } from "./types.js";

/** The end date of a goal (first 10 characters), when it is a real day. */
export function goalEndDate(goal: unknown): Day | null {
  if (!isRecord(goal) || typeof goal.end_date !== "string") return null;
  return parseDay(goal.end_date.slice(0, 10));
}

export interface SingleCondition {
  condition: ReadCondition;
  /** Its result in the goal's `condition_results`, when there is a readable one. */
  result: ConditionResult | null;
}

function readResult(value: unknown): ConditionResult | null {
  return isRecord(value) && value.kind !== "group" ? (value as unknown as ConditionResult) : null;
}

/**
 * The goal's one condition: its only top-level item is a readable condition, or an AND group
 * holding exactly one.
 */
export function singleCondition(goal: unknown): SingleCondition | null {
  if (!isRecord(goal) || !Array.isArray(goal.conditions) || goal.conditions.length !== 1)
    return null;
  const item: unknown = goal.conditions[0];
  const results = Array.isArray(goal.condition_results) ? goal.condition_results : [];
  const first: unknown = results[0];
  let raw: unknown = item;
  let result: ConditionResult | null = readResult(first);
  if (isRecord(item) && item.type === "group") {
    if (
      item.inner_logic === "OR" ||
      !Array.isArray(item.conditions) ||
      item.conditions.length !== 1
    ) {
      return null;
    }
    raw = item.conditions[0];
    result =
      isRecord(first) && Array.isArray(first.conditions) ? readResult(first.conditions[0]) : null;
  }
  const condition = readCondition(raw);
  return condition.kind === "condition" ? { condition, result } : null;
}

const isRecurringFilter = (condition: ReadCondition) =>
  (condition.filters ?? []).some(
    (filter) => filter.field === "item_type" && filter.value === "recurring",
  );

export function goalDisplayKind(goal: unknown): GoalDisplayKind {
  if (!isRecord(goal)) return "plain";
  if (goal.goal_type === "ending" && goalEndDate(goal) !== null) {
    const hasConditions = Array.isArray(goal.conditions) && goal.conditions.length > 0;
    return hasConditions ? "time_bound" : "countdown";
  }
  if (goal.goal_type !== "ongoing") return "plain";
  const single = singleCondition(goal);
  if (single === null) return "plain";
  const { condition } = single;
  const weekly = condition.period === "week" && condition.interval === 1;
  if (condition.type === "items_finished" && weekly) {
    return condition.target >= 1 && condition.target <= 7 ? "habit" : "skill";
  }
  if (condition.type === "all_items_finished" && weekly && isRecurringFilter(condition)) {
    return "habit";
  }
  return "skill";
}
