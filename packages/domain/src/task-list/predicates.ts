// What the section builder asks of one task on day D. The recurrence arithmetic comes in as a
// parameter so the builder does not depend on how rules are evaluated.

import { addDays, localMidnight, parseTimestamp, type Day } from "../days.js";
import { dayField, isRecurring, type TaskRecord } from "./task.js";

/** The three questions the section builder asks of a recurring task's rule. */
export interface RecurrenceRules {
  /** The rule has an occurrence on `day`. */
  occursOn(rule: unknown, day: Day): boolean;
  /** An occurrence between the day after the last completed one and yesterday was missed. */
  isRecurringPastDue(rule: unknown, today: Day): boolean;
  /** The last completed (or dismissed) occurrence is `today`. */
  isDoneForToday(rule: unknown, today: Day): boolean;
}

/** Day D with its bounds as instants, worked out once per build. */
export class DayContext {
  /** The first instant of D and of the day after: an instant is on D when it falls between. */
  readonly start: number;
  readonly end: number;

  constructor(
    readonly today: Day,
    readonly rules: RecurrenceRules,
  ) {
    // Local days never run backwards, even where a daylight-saving change is at midnight, so
    // comparing with these two instants is the same as asking for an instant's local day.
    this.start = localMidnight(today).getTime();
    this.end = localMidnight(addDays(today, 1)).getTime();
  }
}

/** The facts about one task on day D, each worked out once. */
export class TaskOnDay {
  readonly recurring: boolean;
  readonly pinned: boolean;
  private readonly today: Day;
  private readonly rules: RecurrenceRules;
  private readonly due: Day | null;
  private readonly end: Day | null;
  private occurs: boolean | undefined;

  constructor(
    readonly task: TaskRecord,
    private readonly day: DayContext,
  ) {
    const today = (this.today = day.today);
    this.rules = day.rules;
    this.recurring = isRecurring(task);
    const pin = dayField(task.pinned_to_today_date);
    // A pin from an earlier day is carried forward.
    this.pinned = pin !== null && pin <= today;
    this.due = dayField(task.due_date);
    this.end = dayField(task.finish_between_end);
  }

  /** A recurring task whose rule occurs on D. */
  get occursToday(): boolean {
    this.occurs ??= this.recurring && this.rules.occursOn(this.task.recurrence, this.today);
    return this.occurs;
  }

  /** Kept off the agenda, unless it is a recurring task that occurs on D. */
  get hidden(): boolean {
    return this.task.hide_from_agenda === true && !this.occursToday;
  }

  get pastDue(): boolean {
    if (this.recurring) {
      // A rule that occurs today is never past due; asking that first spares the longer question,
      // and the answer is needed for Today anyway.
      return !this.occursToday && this.rules.isRecurringPastDue(this.task.recurrence, this.today);
    }
    const { due, end, today } = this;
    return (due !== null && due < today) || (end !== null && end < today);
  }

  get doneForToday(): boolean {
    return this.recurring && this.rules.isDoneForToday(this.task.recurrence, this.today);
  }

  get dueToday(): boolean {
    const { today } = this;
    return (
      this.pinned || this.due === today || this.end === today || this.occursToday || this.isNewItem
    );
  }

  /** An undated top-level task created on D that nobody has moved out of Today yet. */
  private get isNewItem(): boolean {
    const { task } = this;
    return (
      task.parent_todo_id == null &&
      this.due === null &&
      this.end === null &&
      dayField(task.finish_between_start) === null &&
      !this.recurring &&
      !task.someday &&
      !task.is_stale &&
      this.createdToday()
    );
  }

  private createdToday(): boolean {
    const created = parseTimestamp(this.task.created_at);
    return created !== null && created >= this.day.start && created < this.day.end;
  }
}
