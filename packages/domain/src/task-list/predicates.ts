// What the section builder asks of one task on day D. The recurrence arithmetic comes in as a
// parameter so the builder does not depend on how rules are evaluated.

import { localDayOfTimestamp, type Day } from "../days.js";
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

/** The facts about one task on day D, each worked out once. */
export class TaskOnDay {
  readonly recurring: boolean;
  readonly pinned: boolean;
  private occurs: boolean | undefined;

  constructor(
    readonly task: TaskRecord,
    private readonly today: Day,
    private readonly rules: RecurrenceRules,
  ) {
    this.recurring = isRecurring(task);
    const pin = dayField(task.pinned_to_today_date);
    // A pin from an earlier day is carried forward.
    this.pinned = pin !== null && pin <= today;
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
    if (this.recurring) return this.rules.isRecurringPastDue(this.task.recurrence, this.today);
    const due = dayField(this.task.due_date);
    const end = dayField(this.task.finish_between_end);
    return (due !== null && due < this.today) || (end !== null && end < this.today);
  }

  get doneForToday(): boolean {
    return this.recurring && this.rules.isDoneForToday(this.task.recurrence, this.today);
  }

  get dueToday(): boolean {
    const { task, today } = this;
    return (
      this.pinned ||
      dayField(task.due_date) === today ||
      dayField(task.finish_between_end) === today ||
      this.occursToday ||
      this.isNewItem
    );
  }

  /** An undated top-level task created on D that nobody has moved out of Today yet. */
  private get isNewItem(): boolean {
    const { task } = this;
    return (
      task.parent_todo_id == null &&
      dayField(task.due_date) === null &&
      dayField(task.finish_between_start) === null &&
      dayField(task.finish_between_end) === null &&
      !this.recurring &&
      !task.someday &&
      !task.is_stale &&
      localDayOfTimestamp(task.created_at) === this.today
    );
  }
}
