// Builders for goal tests. Every table runs in three zone settings: the user's zone name, only a
// fixed offset, and neither (the device's zone, which the test script varies). Times are written
// as local wall times of the setting under test, so the same table holds in each.

import { dayParts, type Day } from "../src/days.js";
import { instantOf } from "../src/goals/clock.js";
import {
  createEvaluationContext,
  evaluateGoals,
  type EvaluationContext,
} from "../src/goals/evaluate.js";
import type { Goal, GoalPreferences, WeekStart } from "../src/goals/types.js";

/** Wednesday. */
export const TODAY = "2026-03-11";

export interface ZoneSetting {
  name: string;
  preferences: GoalPreferences;
  /** The stored timestamp of a local wall time in this setting. */
  at(day: Day, hour?: number, minute?: number): string;
}

const wallAsUtc = (day: Day, hour: number, minute: number) => {
  const { year, month, day: date } = dayParts(day);
  return Date.UTC(year, month - 1, date, hour, minute);
};

/** +05:45 all year; the name wins over the offset beside it. */
export const ZONE_NAME_SETTING: ZoneSetting = {
  name: "zone name (Asia/Kathmandu)",
  preferences: { timezone_name: " Asia/Kathmandu ", timezone_offset: -7 },
  at: (day, hour = 12, minute = 0) =>
    new Date(wallAsUtc(day, hour, minute) - 345 * 60_000).toISOString().replace("Z", "+00:00"),
};

export const ZONE_SETTINGS: ZoneSetting[] = [
  ZONE_NAME_SETTING,
  {
    // A blank name is no name; timestamps without a zone designator are UTC.
    name: "fixed offset (-3.5 h)",
    preferences: { timezone_name: "  ", timezone_offset: -3.5 },
    at: (day, hour = 12, minute = 0) =>
      new Date(wallAsUtc(day, hour, minute) + 210 * 60_000).toISOString().slice(0, 19),
  },
  {
    name: "device zone",
    preferences: { timezone_offset: "+2" },
    at: (day, hour = 12, minute = 0) => {
      const { year, month, day: date } = dayParts(day);
      return new Date(year, month - 1, date, hour, minute).toISOString();
    },
  },
];

let nextId = 1_000;

export function task(fields: Record<string, unknown> = {}): Record<string, unknown> {
  const id = nextId++;
  return {
    id,
    title: `Task ${id}`,
    is_completed: false,
    completed_at: null,
    is_dropped: false,
    created_at: "2026-01-01T00:00:00Z",
    parent_todo_id: null,
    hashtags: [],
    ...fields,
  };
}

export function logItem(fields: Record<string, unknown> = {}): Record<string, unknown> {
  const id = nextId++;
  return { id, title: `Log ${id}`, created_at: "2026-01-01T00:00:00Z", hashtags: [], ...fields };
}

export const tags = (...names: string[]) => names.map((name) => ({ name, color: "#888888" }));

export function goal(fields: Record<string, unknown> = {}): Goal {
  const id = nextId++;
  return {
    id,
    title: `Goal ${id}`,
    goal_type: "ongoing",
    end_date: null,
    conditions: [],
    condition_logic: "AND",
    created_at: "2026-01-01T00:00:00Z",
    ...fields,
  };
}

export interface Run {
  setting: ZoneSetting;
  tasks?: unknown[];
  logs?: unknown[];
  today?: Day;
  hour?: number;
  weekStart?: WeekStart;
}

export function contextFor(run: Run): EvaluationContext {
  const { setting, today = TODAY, hour = 12 } = run;
  return createEvaluationContext({
    tasks: run.tasks ?? [],
    logItems: run.logs ?? [],
    now: new Date(instantOf(setting.at(today, hour)) ?? Number.NaN),
    preferences: { ...setting.preferences, week_start_day: run.weekStart ?? "monday" },
  });
}

export function evaluate(goals: unknown[], run: Run): Goal[] {
  return evaluateGoals(goals, contextFor(run));
}

/** The evaluated goal of one condition item. */
export function evaluateOne(item: unknown, run: Run, fields: Record<string, unknown> = {}): Goal {
  const [evaluated] = evaluate([goal({ conditions: [item], ...fields })], run);
  if (!evaluated) throw new Error("no goal evaluated");
  return evaluated;
}
