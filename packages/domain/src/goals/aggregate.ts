// From per-item results to a goal's progress. AND binds before OR: the top-level items are cut
// into runs at every OR and the best run scores. Conditions of one shared period pool their
// counts (3 of 3 and 0 of 1 make 75%), others average their percentages.

import type { ReadCondition, ReadItem, ReadTopItem } from "./read.js";
import type { ConditionResult, GroupResult, ItemResult, Logic } from "./types.js";

const isNumber = (value: unknown): value is number =>
  typeof value === "number" && Number.isFinite(value);

/** A member's percentage, 0–100. */
export function memberPercent(result: {
  progress_pct?: unknown;
  actual?: unknown;
  target?: unknown;
}): number {
  if (isNumber(result.progress_pct)) return Math.max(0, Math.min(result.progress_pct, 100));
  const { actual, target } = result;
  if (!isNumber(actual) || !isNumber(target) || target <= 0) return 0;
  return Math.max(0, Math.min((actual / target) * 100, 100));
}

const average = (values: readonly number[]) =>
  values.length === 0 ? 0 : values.reduce((sum, v) => sum + v, 0) / values.length;

const periodKey = (condition: ReadCondition) =>
  `${condition.period ?? "total"}/${condition.interval}`;

/** Whether every item is a readable condition of one shared period. */
function sharePeriod(items: readonly ReadItem[]): boolean {
  let key: string | null = null;
  for (const item of items) {
    if (item.kind !== "condition") return false;
    const own = periodKey(item);
    if (key !== null && own !== key) return false;
    key = own;
  }
  return true;
}

/** Σ min(actual, target) / Σ target · 100 over the results with a positive target. */
function pooled(results: readonly ConditionResult[]): number | null {
  let reached = 0;
  let wanted = 0;
  for (const { actual, target } of results) {
    if (!(target > 0)) continue;
    reached += Math.max(0, Math.min(actual, target));
    wanted += target;
  }
  return wanted > 0 ? (reached / wanted) * 100 : null;
}

export function groupResult(
  innerLogic: Logic,
  members: readonly ReadItem[],
  results: ConditionResult[],
): GroupResult {
  const percents = results.map(memberPercent);
  let score: number;
  if (innerLogic === "OR") score = percents.length ? Math.max(...percents) : 0;
  else if (sharePeriod(members)) score = pooled(results) ?? average(percents);
  else score = average(percents);
  const progress = Math.round(score);
  return {
    kind: "group",
    inner_logic: innerLogic,
    conditions: results,
    progress_pct: progress,
    met: progress >= 100,
  };
}

/** The goal's progress from its top-level items and their results (parallel arrays). */
export function goalProgress(
  items: readonly ReadTopItem[],
  results: readonly ItemResult[],
): number {
  if (items.length === 0) return 0;
  // Cut at every OR: each run holds the items (and their results) joined by AND.
  const runs: { members: ReadItem[]; results: ItemResult[] }[] = [];
  items.forEach((item, index) => {
    const result = results[index];
    if (result === undefined) return;
    const last = runs[runs.length - 1];
    if (last === undefined || item.joiner === "OR")
      runs.push({ members: [item.item], results: [result] });
    else {
      last.members.push(item.item);
      last.results.push(result);
    }
  });
  let best = 0;
  for (const { members, results: runResults } of runs) {
    // A run whose targets are all 0 (every matching task already finished, say) averages its
    // percentages rather than scoring 0.
    const score = sharePeriod(members)
      ? (pooled(runResults as ConditionResult[]) ?? average(runResults.map(memberPercent)))
      : average(runResults.map(memberPercent));
    best = Math.max(best, score);
  }
  return Math.round(best);
}
