// Evaluating goals against the user's tasks and log items: what the service reports, worked out
// on the device. A goal's content is read with care; what cannot be read counts nothing.

import { createEvaluationContext, type EvaluationContext } from "./context.js";
import { goalProgress, groupResult } from "./aggregate.js";
import { countCondition } from "./counting.js";
import { goalDisplayKind, goalEndDate, singleCondition } from "./display.js";
import { computeNextHint } from "./hints.js";
import { isRecord, readItems, type ReadItem } from "./read.js";
import type { ConditionResult, EvaluationInput, Goal, ItemResult } from "./types.js";

export { createEvaluationContext, type EvaluationContext };

/** The result of an item that cannot be read: nothing counted against its stated target. */
function unreadableResult(raw: unknown): ConditionResult {
  const given = isRecord(raw) ? raw.target_count : undefined;
  const target = typeof given === "number" && Number.isFinite(given) && given > 0 ? given : 1;
  return { kind: "condition", actual: 0, target, met: false, progress_pct: 0 };
}

interface ItemEvaluation {
  result: ItemResult;
  latest: number | null;
}

const later = (a: number | null, b: number | null) =>
  a === null ? b : b === null ? a : Math.max(a, b);

function evaluateItem(item: ReadItem, context: EvaluationContext): ItemEvaluation {
  if (item.kind === "unreadable") return { result: unreadableResult(item.raw), latest: null };
  if (item.kind === "condition") return countCondition(item, context);
  let latest: number | null = null;
  const results = item.conditions.map((member) => {
    if (member.kind === "unreadable") return unreadableResult(member.raw);
    const counted = countCondition(member, context);
    latest = later(latest, counted.latest);
    return counted.result;
  });
  return { result: groupResult(item.innerLogic, item.conditions, results), latest };
}

function evaluateOne(goal: Record<string, unknown>, context: EvaluationContext): Goal {
  const items = readItems(goal.conditions, goal.condition_logic);
  let latest: number | null = null;
  const results = items.map(({ item }) => {
    const evaluation = evaluateItem(item, context);
    latest = later(latest, evaluation.latest);
    return evaluation.result;
  });
  const end = goalEndDate(goal);
  const evaluated = {
    ...goal,
    progress_pct: goalProgress(items, results),
    condition_results: results,
    is_expired: goal.goal_type === "ending" && end !== null && end < context.today,
    last_progress_at: latest === null ? null : new Date(latest).toISOString(),
  } as Goal;
  const kind = goalDisplayKind(evaluated);
  evaluated.next_hint = computeNextHint(evaluated, kind, singleCondition(evaluated), context);
  return evaluated;
}

/**
 * Each goal with `progress_pct`, `condition_results`, `is_expired`, `next_hint` and
 * `last_progress_at` worked out locally. Entries that are not objects are left out.
 */
export function evaluateGoals(
  goals: readonly unknown[],
  context: EvaluationContext | EvaluationInput,
): Goal[] {
  const ready = "taskById" in context ? context : createEvaluationContext(context);
  const evaluated: Goal[] = [];
  for (const goal of Array.isArray(goals) ? goals : []) {
    if (isRecord(goal)) evaluated.push(evaluateOne(goal, ready));
  }
  return evaluated;
}
