// Rule semantics for the section tests, for daily and weekly rules: occurs on a day, missed an
// occurrence since the last completed one, done for today.

import { addDays, parseDay, weekdayOf, daysBetween, type Day } from "../src/days.js";
import type { RecurrenceRules } from "../src/task-list/index.js";

type Rule = Record<string, unknown>;

function occursOn(rule: unknown, day: Day): boolean {
  const r = rule as Rule;
  const start = parseDay(r.start_date);
  if (start !== null && day < start) return false;
  if (r.type === "daily") {
    const interval = typeof r.interval === "number" ? r.interval : 1;
    return start === null || daysBetween(start, day) % interval === 0;
  }
  if (r.type === "weekly")
    return Array.isArray(r.weekly_days) && r.weekly_days.includes(weekdayOf(day));
  return false;
}

export const fixtureRules: RecurrenceRules = {
  occursOn,
  isRecurringPastDue(rule, today) {
    const r = rule as Rule;
    const last = parseDay(r.last_occurrence_date);
    if (occursOn(rule, today) || last === null || last >= today) return false;
    const start = parseDay(r.start_date);
    let from = addDays(last, 1);
    if (start !== null && start > from) from = start;
    for (let d = from; d < today; d = addDays(d, 1)) if (occursOn(rule, d)) return true;
    return false;
  },
  isDoneForToday: (rule, today) => parseDay((rule as Rule).last_occurrence_date) === today,
};
