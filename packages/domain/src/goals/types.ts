// The goal record and what the evaluator writes into it, with the service's JSON keys. Goals come
// from storage, the network and imported files: the evaluator reads every field with care (see
// read.ts) and never trusts these types for stored content.

import type { Day } from "../days.js";
import type { LogItem, Todo } from "../records.js";

export type Logic = "AND" | "OR";
export type PeriodType = "day" | "week" | "month" | "year";
export type ConditionType =
  "items_finished" | "items_created" | "logs_created" | "all_items_finished";
export type WeekStart = "sunday" | "monday";

export type FilterField =
  | "hashtags"
  | "effort_category"
  | "finished_on_time"
  | "contains_word"
  | "item_type"
  | "duration_minutes"
  | "created_at"
  | "completed_at";

export type FilterOperator = "contains_any" | "contains_all" | "eq" | "gte" | "lte" | "between";

export interface GoalFilter {
  field: FilterField | string;
  operator: FilterOperator | string;
  value: unknown;
}

export interface GoalCondition {
  type: ConditionType;
  target_count?: number | null;
  period_type?: PeriodType | null;
  period_interval?: number | null;
  filters?: GoalFilter[];
  filter_logic?: Logic | null;
  logic_op?: Logic | null;
}

export interface GoalGroup {
  type: "group";
  inner_logic?: Logic | null;
  conditions: GoalCondition[];
  logic_op?: Logic | null;
}

export type ConditionItem = GoalCondition | GoalGroup;

export interface ConditionResult {
  kind: "condition";
  actual: number;
  target: number;
  met: boolean;
  progress_pct: number;
  /** Seven counts, one per day of the current week from the window's first day. */
  daily_counts?: number[];
  /** The same count over the current one-week window, for windows that are not one week. */
  weekly_count?: number;
}

export interface GroupResult {
  kind: "group";
  inner_logic: Logic;
  conditions: ConditionResult[];
  progress_pct: number;
  met: boolean;
}

export type ItemResult = ConditionResult | GroupResult;

export type NextHint =
  | { kind: "title_only"; title: string }
  /** `delta`: whole days from today, at most 1 (negative for a past day). */
  | { kind: "relative"; title: string; delta: number }
  /** `weekday`: 0 = Monday … 6 = Sunday. */
  | { kind: "weekday"; title: string; weekday: number }
  | { kind: "date"; title: string; year: number; month: number; day: number };

export interface Goal {
  id: number;
  title: string;
  description?: string | null;
  icon_seed?: string;
  goal_type: "ongoing" | "ending" | string;
  end_date?: string | null;
  conditions: ConditionItem[];
  condition_logic?: Logic | string;
  configurable_fields?: unknown[];
  configurable_values?: Record<string, unknown>;
  is_public?: boolean;
  is_archived?: boolean;
  is_expired?: boolean;
  progress_pct?: number;
  condition_results?: ItemResult[];
  next_hint?: NextHint | string | null;
  last_progress_at?: string | null;
  position?: number | null;
  created_at?: string;
  updated_at?: string;
  owner_display_name?: string;
  is_added?: boolean;
  [field: string]: unknown;
}

/** The user preferences the evaluator reads. */
export interface GoalPreferences {
  timezone_name?: unknown;
  timezone_offset?: unknown;
  week_start_day?: unknown;
}

export interface EvaluationInput {
  tasks: readonly unknown[];
  logItems: readonly unknown[];
  now: Date;
  preferences?: GoalPreferences | null;
}

/** A task as the missing-items answer lists it. */
export interface TaskSummary {
  id: number;
  title: string | null;
  due_date: string | null;
  due_time: string | null;
  duration_minutes: number | null;
  effort_category: string | null;
  is_recurring_instance: boolean | null;
  parent_todo_id: number | null;
  next_occurrence_date: string | null;
}

export interface MissingCondition {
  type: string | null;
  actual: number;
  target: number;
  remaining: number;
  period_type: string | null;
  period_interval: number;
  filters: unknown[];
  matching_items: TaskSummary[];
}

export type MissingEntry =
  | ({ item_index: number; kind: "condition" } & MissingCondition)
  | { item_index: number; kind: "group"; inner_logic: Logic; conditions: MissingCondition[] };

export interface MissingItems {
  conditions: MissingEntry[];
}

export type GoalDisplayKind = "habit" | "skill" | "countdown" | "time_bound" | "plain";

export type { Day, LogItem, Todo };
