// The evaluation context: built once per run from the user's records, the current instant and
// the preferences. Each task and log item is wrapped once; the facts the filters ask for are
// worked out on first use and kept for the rest of the run.

import { localDayOf, parseDay, type Day } from "../days.js";
import { Clock, instantOf, type LocalTime } from "./clock.js";
import { isRecord } from "./read.js";
import type { EvaluationInput, WeekStart } from "./types.js";

type Raw = Record<string, unknown>;

function localOf(value: unknown, clock: Clock): LocalTime | null {
  const ms = instantOf(value);
  return ms === null ? null : clock.local(ms);
}

/** Lowercased tag names of a record's `hashtags` (objects with `name`). */
function tagNames(value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  const names: string[] = [];
  for (const tag of value) {
    if (isRecord(tag) && typeof tag.name === "string") names.push(tag.name.toLowerCase());
  }
  return names;
}

/** The day fields the evaluator reads from a task. */
export type TaskDayField =
  | "due_date"
  | "next_occurrence_date"
  | "pinned_to_today_date"
  | "finish_between_start"
  | "finish_between_end";

type RuleDayField = "start_date" | "last_occurrence_date";

/** A day written as a day or a timestamp (its first 10 characters), or null. */
const dayOf = (value: unknown): Day | null =>
  typeof value === "string" ? parseDay(value.length === 10 ? value : value.slice(0, 10)) : null;

/** Unset facts are `undefined` until first asked for. */
export class TaskFacts {
  readonly id: unknown;
  readonly isRecurring: boolean;
  private completed: LocalTime | null | undefined;
  private created: LocalTime | null | undefined;
  private tags: string[] | undefined;
  private lowerTitle: string | undefined;
  // One slot per day field keeps every task object the same shape.
  private due: Day | null | undefined = undefined;
  private next: Day | null | undefined = undefined;
  private pinned: Day | null | undefined = undefined;
  private finishStart: Day | null | undefined = undefined;
  private finishEnd: Day | null | undefined = undefined;
  private ruleStart: Day | null | undefined = undefined;
  private ruleLast: Day | null | undefined = undefined;

  constructor(
    readonly raw: Raw,
    private readonly clock: Clock,
  ) {
    this.id = raw.id;
    this.isRecurring = isRecord(raw.recurrence);
  }

  /** Local completion time, or null. */
  completedAt(): LocalTime | null {
    if (this.completed === undefined) this.completed = localOf(this.raw.completed_at, this.clock);
    return this.completed;
  }

  /** Local creation time, or null. */
  createdAt(): LocalTime | null {
    if (this.created === undefined) this.created = localOf(this.raw.created_at, this.clock);
    return this.created;
  }

  get tagNames(): string[] {
    return (this.tags ??= tagNames(this.raw.hashtags));
  }

  get title(): string {
    return (this.lowerTitle ??=
      typeof this.raw.title === "string" ? this.raw.title.toLowerCase() : "");
  }

  day(field: TaskDayField): Day | null {
    switch (field) {
      case "due_date":
        return this.due === undefined ? (this.due = dayOf(this.raw.due_date)) : this.due;
      case "next_occurrence_date":
        return this.next === undefined
          ? (this.next = dayOf(this.raw.next_occurrence_date))
          : this.next;
      case "pinned_to_today_date":
        return this.pinned === undefined
          ? (this.pinned = dayOf(this.raw.pinned_to_today_date))
          : this.pinned;
      case "finish_between_start":
        return this.finishStart === undefined
          ? (this.finishStart = dayOf(this.raw.finish_between_start))
          : this.finishStart;
      default:
        return this.finishEnd === undefined
          ? (this.finishEnd = dayOf(this.raw.finish_between_end))
          : this.finishEnd;
    }
  }

  /** A day field of the recurrence rule. */
  ruleDay(field: RuleDayField): Day | null {
    const rule = this.raw.recurrence;
    if (field === "start_date") {
      if (this.ruleStart === undefined)
        this.ruleStart = isRecord(rule) ? dayOf(rule.start_date) : null;
      return this.ruleStart;
    }
    if (this.ruleLast === undefined) {
      this.ruleLast = isRecord(rule) ? dayOf(rule.last_occurrence_date) : null;
    }
    return this.ruleLast;
  }
}

export class LogFacts {
  readonly id: unknown;
  private created: LocalTime | null | undefined;
  private tags: string[] | undefined;
  private lowerTitle: string | undefined;

  constructor(
    readonly raw: Raw,
    private readonly clock: Clock,
  ) {
    this.id = raw.id;
  }

  createdAt(): LocalTime | null {
    if (this.created === undefined) this.created = localOf(this.raw.created_at, this.clock);
    return this.created;
  }

  get tagNames(): string[] {
    return (this.tags ??= tagNames(this.raw.hashtags));
  }

  get title(): string {
    return (this.lowerTitle ??=
      typeof this.raw.title === "string" ? this.raw.title.toLowerCase() : "");
  }
}

export interface EvaluationContext {
  readonly tasks: readonly TaskFacts[];
  /** The completed tasks, and the open ones (neither completed nor dropped). */
  readonly completedTasks: readonly TaskFacts[];
  readonly openTasks: readonly TaskFacts[];
  readonly logItems: readonly LogFacts[];
  readonly taskById: ReadonlyMap<unknown, TaskFacts>;
  readonly now: Date;
  readonly today: Day;
  readonly weekStart: WeekStart;
  readonly clock: Clock;
}

const hasId = (record: Raw) => typeof record.id === "number" || typeof record.id === "string";

const isLive = (record: unknown): record is Raw =>
  isRecord(record) && (record.deleted_at === undefined || record.deleted_at === null);

/** The context of one evaluation run: deleted and malformed records are left out. */
export function createEvaluationContext(input: EvaluationInput): EvaluationContext {
  const preferences = isRecord(input.preferences) ? input.preferences : {};
  const clock = new Clock(preferences.timezone_name, preferences.timezone_offset);
  const nowMs = input.now instanceof Date ? input.now.getTime() : Number.NaN;
  const now = Number.isFinite(nowMs) ? input.now : new Date();
  const today = clock.local(now.getTime())?.day ?? localDayOf(now);
  const tasks: TaskFacts[] = [];
  const taskById = new Map<unknown, TaskFacts>();
  // A record listed twice (an id seen before) counts once: the first one is kept.
  for (const record of Array.isArray(input.tasks) ? input.tasks : []) {
    if (!isLive(record) || (hasId(record) && taskById.has(record.id))) continue;
    const facts = new TaskFacts(record, clock);
    tasks.push(facts);
    if (hasId(record)) taskById.set(record.id, facts);
  }
  const logItems: LogFacts[] = [];
  const logIds = new Set<unknown>();
  for (const record of Array.isArray(input.logItems) ? input.logItems : []) {
    if (!isLive(record) || (hasId(record) && logIds.has(record.id))) continue;
    logItems.push(new LogFacts(record, clock));
    if (hasId(record)) logIds.add(record.id);
  }
  return {
    tasks,
    completedTasks: tasks.filter((task) => task.raw.is_completed === true),
    openTasks: tasks.filter(
      (task) => task.raw.is_completed !== true && task.raw.is_dropped !== true,
    ),
    logItems,
    taskById,
    now,
    today,
    weekStart: preferences.week_start_day === "sunday" ? "sunday" : "monday",
    clock,
  };
}
