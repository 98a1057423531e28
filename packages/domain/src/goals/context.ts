// The evaluation context: built once per run from the user's records, the current instant and
// the preferences. Each task and log item is wrapped once; the facts the filters ask for are
// worked out on first use and kept for the rest of the run.

import { localDayOf, parseDay, type Day } from "../days.js";
import { Clock, instantOf, type LocalTime } from "./clock.js";
import { isRecord } from "./read.js";
import type { EvaluationInput, WeekStart } from "./types.js";

type Raw = Record<string, unknown>;

/** A local time worked out on first use; null when the timestamp is absent or unreadable. */
class LazyTime {
  private value: LocalTime | null | undefined;

  constructor(
    private readonly raw: unknown,
    private readonly clock: Clock,
  ) {}

  get(): LocalTime | null {
    if (this.value === undefined) {
      const ms = instantOf(this.raw);
      this.value = ms === null ? null : this.clock.local(ms);
    }
    return this.value;
  }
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

export class TaskFacts {
  readonly id: unknown;
  readonly completed: LazyTime;
  readonly created: LazyTime;
  private tags: string[] | undefined;
  private lowerTitle: string | undefined;

  constructor(
    readonly raw: Raw,
    clock: Clock,
  ) {
    this.id = raw.id;
    this.completed = new LazyTime(raw.completed_at, clock);
    this.created = new LazyTime(raw.created_at, clock);
  }

  get tagNames(): string[] {
    return (this.tags ??= tagNames(this.raw.hashtags));
  }

  get title(): string {
    return (this.lowerTitle ??=
      typeof this.raw.title === "string" ? this.raw.title.toLowerCase() : "");
  }

  get isCompleted(): boolean {
    return this.raw.is_completed === true;
  }

  get isRecurring(): boolean {
    return isRecord(this.raw.recurrence);
  }

  /** A day field (first 10 characters of a day or timestamp), or null. */
  day(field: string): Day | null {
    const value = this.raw[field];
    return typeof value === "string" ? parseDay(value.slice(0, 10)) : null;
  }

  /** A field of the recurrence rule read as a day. */
  ruleDay(field: string): Day | null {
    const rule = this.raw.recurrence;
    if (!isRecord(rule)) return null;
    const value = rule[field];
    return typeof value === "string" ? parseDay(value.slice(0, 10)) : null;
  }
}

export class LogFacts {
  readonly id: unknown;
  readonly created: LazyTime;
  private tags: string[] | undefined;
  private lowerTitle: string | undefined;

  constructor(
    readonly raw: Raw,
    clock: Clock,
  ) {
    this.id = raw.id;
    this.created = new LazyTime(raw.created_at, clock);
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
  readonly logItems: readonly LogFacts[];
  readonly taskById: ReadonlyMap<unknown, TaskFacts>;
  readonly now: Date;
  readonly today: Day;
  readonly weekStart: WeekStart;
  readonly clock: Clock;
}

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
  for (const record of Array.isArray(input.tasks) ? input.tasks : []) {
    if (!isLive(record)) continue;
    const facts = new TaskFacts(record, clock);
    tasks.push(facts);
    if (!taskById.has(facts.id)) taskById.set(facts.id, facts);
  }
  const logItems: LogFacts[] = [];
  for (const record of Array.isArray(input.logItems) ? input.logItems : []) {
    if (isLive(record)) logItems.push(new LogFacts(record, clock));
  }
  return {
    tasks,
    logItems,
    taskById,
    now,
    today,
    weekStart: preferences.week_start_day === "sunday" ? "sunday" : "monday",
    clock,
  };
}
