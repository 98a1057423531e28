// The open work a goal still needs, condition by condition (the local answer of the service's
// missing-items request).

import type { EvaluationContext } from "./context.js";
import { conditionWindow, countAllFinished, countCondition } from "./counting.js";
import { matchingTasks, taskSummary } from "./matching.js";
import { isRecord, readItems, type ReadCondition, type ReadItem } from "./read.js";
import type { MissingCondition, MissingEntry, MissingItems } from "./types.js";

function missingFor(
  item: ReadCondition | { kind: "unreadable"; raw: unknown },
  context: EvaluationContext,
): MissingCondition {
  if (item.kind === "unreadable") {
    const raw = isRecord(item.raw) ? item.raw : {};
    const given = raw.target_count;
    const target = typeof given === "number" && Number.isFinite(given) && given > 0 ? given : 1;
    return {
      type: typeof raw.type === "string" ? raw.type : null,
      actual: 0,
      target,
      remaining: target,
      period_type: null,
      period_interval: 1,
      filters: [],
      matching_items: [],
    };
  }
  const base = {
    type: item.type,
    period_type: item.period,
    period_interval: item.interval,
    filters: Array.isArray(item.raw.filters) ? item.raw.filters : [],
  };
  if (item.type === "all_items_finished") {
    const { done, total } = countAllFinished(item, context);
    const remaining = Math.max(0, total - done);
    const window = conditionWindow(item, context);
    const matching =
      remaining > 0
        ? matchingTasks(item, context, {
            dueBefore: window?.end ?? null,
            fulfilledCutoff: window?.start ?? null,
          })
        : [];
    return {
      ...base,
      actual: done,
      target: total,
      remaining,
      matching_items: matching.map(taskSummary),
    };
  }
  const { actual } = countCondition(item, context).result;
  const target = item.target;
  const remaining = Math.max(0, target - actual);
  const matching =
    item.type === "items_finished" && remaining > 0 ? matchingTasks(item, context) : [];
  return { ...base, actual, target, remaining, matching_items: matching.map(taskSummary) };
}

function entryFor(item: ReadItem, index: number, context: EvaluationContext): MissingEntry {
  if (item.kind === "group") {
    return {
      item_index: index,
      kind: "group",
      inner_logic: item.innerLogic,
      conditions: item.conditions.map((member) => missingFor(member, context)),
    };
  }
  return { item_index: index, kind: "condition", ...missingFor(item, context) };
}

export function computeMissingItems(goal: unknown, context: EvaluationContext): MissingItems {
  if (!isRecord(goal)) return { conditions: [] };
  const items = readItems(goal.conditions, goal.condition_logic);
  return { conditions: items.map(({ item }, index) => entryFor(item, index, context)) };
}
