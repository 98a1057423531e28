// The order of the goal chips above the task list: goals ending within four weeks first (the
// nearest first), then the goals with the most recent progress, then the rest in library order.

import { daysBetween, localDayOf, parseDay, parseTimestamp, type Day } from "../days.js";

/** The goal fields the ranking reads. */
export interface StripGoal {
  id: number;
  goal_type?: string | null;
  end_date?: string | null;
  is_expired?: boolean | null;
  is_archived?: boolean | null;
  last_progress_at?: string | null;
  position?: number | null;
}

/** Days an ending goal has until its end date counts as urgent: 0 to 29. */
const URGENT_DAYS = 30;

const endDay = (goal: StripGoal): Day | null =>
  typeof goal.end_date === "string" ? parseDay(goal.end_date.slice(0, 10)) : null;

const positionOf = (goal: StripGoal): number =>
  typeof goal.position === "number" && Number.isFinite(goal.position)
    ? goal.position
    : Number.MAX_SAFE_INTEGER;

const byPositionThenId = (a: StripGoal, b: StripGoal) =>
  positionOf(a) - positionOf(b) || a.id - b.id;

export function rankGoalsForStrip<T extends StripGoal>(
  goals: readonly T[],
  now: Date,
  limit = 5,
): T[] {
  const today = localDayOf(now);
  const urgent: { goal: T; days: number }[] = [];
  const progressed: { goal: T; at: number }[] = [];
  const rest: T[] = [];
  for (const goal of goals) {
    if (goal.is_archived === true || goal.is_expired === true) continue;
    const end = goal.goal_type === "ending" ? endDay(goal) : null;
    const days = end === null ? null : daysBetween(today, end);
    // An ending goal past its end date is expired even before the service says so.
    if (days !== null && days < 0) continue;
    const at = parseTimestamp(goal.last_progress_at);
    if (days !== null && days < URGENT_DAYS) urgent.push({ goal, days });
    else if (at !== null) progressed.push({ goal, at });
    else rest.push(goal);
  }
  urgent.sort((a, b) => a.days - b.days || byPositionThenId(a.goal, b.goal));
  progressed.sort((a, b) => b.at - a.at || byPositionThenId(a.goal, b.goal));
  rest.sort(byPositionThenId);
  return [...urgent.map((u) => u.goal), ...progressed.map((p) => p.goal), ...rest].slice(0, limit);
}
