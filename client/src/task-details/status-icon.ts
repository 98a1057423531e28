// The status icon of a task card: what kind of schedule the task has and how it stands against the
// reference day (the completion day of a completed task, else today). First matching row wins.

import {
  isRecurringRule,
  localDayOfTimestamp,
  occursOn,
  parseDay,
  parseTimestamp,
  localMidnight,
  addDays,
  type Day,
  type Todo,
} from "@quorvel/domain";

export type StatusIconName = "repeat" | "inbox" | "calendar" | "range" | "sparkles";
export type StatusTone = "muted" | "red" | "blue" | "normal";

export interface StatusIcon {
  icon: StatusIconName;
  tone: StatusTone;
  /** Translation key of the tooltip, and its English text. */
  tooltipKey: string;
  tooltip: string;
}

type Tooltip = readonly [key: string, english: string];

/** One tooltip for both states, or one for an open task and one for a completed task. */
type Tooltips = Tooltip | readonly [open: Tooltip, completed: Tooltip];

const K = "tasks.status.";
const both = (name: string, english: string): Tooltip => [K + name, english];

const TOOLTIPS = {
  recurringInstance: both("recurringInstance", "Completed recurring item"),
  someday: both("someday", "Someday item"),
  dueHidden: both("dueHidden", "Due date - hidden from agenda"),
  duePast: [both("duePast", "Due date - quorvel"), both("duePastDone", "Due date - was quorvel")],
  dueToday: [
    both("dueToday", "Due date - today"),
    both("dueTodayDone", "Due date - completed on time"),
  ],
  dueLater: [
    both("dueLater", "Due date - scheduled"),
    both("dueLaterDone", "Due date - completed early"),
  ],
  rangeHidden: both("rangeHidden", "Date range - hidden from agenda"),
  rangePast: [
    both("rangePast", "Date range - quorvel"),
    both("rangePastDone", "Date range - was quorvel"),
  ],
  rangeLastDay: [
    both("rangeLastDay", "Date range - last day"),
    both("rangeLastDayDone", "Date range - completed on last day"),
  ],
  rangeInProgress: [
    both("rangeInProgress", "Date range - in progress"),
    both("rangeInProgressDone", "Date range - completed in time"),
  ],
  rangeLater: [
    both("rangeLater", "Date range - scheduled"),
    both("rangeLaterDone", "Date range - completed early"),
  ],
  recurringHidden: both("recurringHidden", "Recurring - hidden from agenda"),
  recurringToday: [
    both("recurringToday", "Recurring - today"),
    both("recurringTodayDone", "Recurring - completed on schedule"),
  ],
  recurring: both("recurring", "Recurring"),
  newItem: both("newItem", "New item - will move to Later section tomorrow"),
} satisfies Record<string, Tooltips>;

function pick(tooltips: Tooltips, completed: boolean): Tooltip {
  const [first, second] = tooltips;
  if (typeof first === "string") return tooltips as Tooltip;
  return completed ? (second as Tooltip) : first;
}

function status(icon: StatusIconName, tone: StatusTone, tooltips: Tooltips, completed: boolean) {
  const [tooltipKey, tooltip] = pick(tooltips, completed);
  return { icon, tone, tooltipKey, tooltip };
}

/** Every tooltip the icon can show, for the catalogues. */
export const STATUS_TOOLTIPS: readonly Tooltip[] = Object.values(TOOLTIPS).flatMap((t: Tooltips) =>
  typeof t[0] === "string" ? [t as Tooltip] : [...(t as readonly Tooltip[])],
);

function createdOn(task: Todo, day: Day): boolean {
  const created = parseTimestamp(task.created_at);
  return (
    created !== null &&
    created >= localMidnight(day).getTime() &&
    created < localMidnight(addDays(day, 1)).getTime()
  );
}

/** The card's status icon, or null when no row applies. `today` is the local day. */
export function statusIcon(task: Todo, today: Day): StatusIcon | null {
  const completed = task.is_completed === true;
  const reference = (completed && localDayOfTimestamp(task.completed_at)) || today;
  const pinnedDay = parseDay(task.pinned_to_today_date);
  const pinned = pinnedDay !== null && pinnedDay <= reference;
  // A pinned task is on the agenda whatever the flag says.
  const hidden = task.hide_from_agenda === true && !pinned;
  const due = parseDay(task.due_date);
  const start = parseDay(task.finish_between_start);
  const end = parseDay(task.finish_between_end);
  const recurring = isRecurringRule(task.recurrence);

  if (task.is_recurring_instance)
    return status("repeat", "muted", TOOLTIPS.recurringInstance, completed);
  if (task.someday) return status("inbox", "muted", TOOLTIPS.someday, completed);

  if (due !== null) {
    if (hidden) return status("calendar", "muted", TOOLTIPS.dueHidden, completed);
    if (due < reference) return status("calendar", "red", TOOLTIPS.duePast, completed);
    if (due === reference) return status("calendar", "blue", TOOLTIPS.dueToday, completed);
    return status("calendar", "muted", TOOLTIPS.dueLater, completed);
  }

  if (start !== null && end !== null) {
    if (hidden) return status("range", "muted", TOOLTIPS.rangeHidden, completed);
    if (end < reference) return status("range", "red", TOOLTIPS.rangePast, completed);
    if (end === reference) return status("range", "blue", TOOLTIPS.rangeLastDay, completed);
    if (start <= reference) return status("range", "normal", TOOLTIPS.rangeInProgress, completed);
    return status("range", "muted", TOOLTIPS.rangeLater, completed);
  }

  if (recurring) {
    const occurs = occursOn(task.recurrence, reference);
    // A rule that occurs on the day is on the agenda despite the flag, as in the list sections.
    if (hidden && !occurs) return status("repeat", "muted", TOOLTIPS.recurringHidden, completed);
    if (occurs) return status("repeat", "blue", TOOLTIPS.recurringToday, completed);
    return status("repeat", "muted", TOOLTIPS.recurring, completed);
  }

  const isNew =
    !completed &&
    task.is_dropped !== true &&
    task.parent_todo_id == null &&
    start === null &&
    end === null &&
    task.is_stale !== true &&
    createdOn(task, today);
  return isNew ? status("sparkles", "blue", TOOLTIPS.newItem, completed) : null;
}
