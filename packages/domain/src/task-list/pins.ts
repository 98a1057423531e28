// Pinning a task to Today and taking it out again: what a task's pin means on day T, which of
// "Pin to Today", "Unpin from Today" and "Hide from Today" it offers, and the fields each sends.

import { daysBetween, localDayOfTimestamp, type Day } from "../days.js";
import { occursOn } from "../recurrence/api.js";
import type { RowText } from "./day-rows.js";
import { dayField, isRecurring, type TaskRecord } from "./task.js";

export interface PinFacts {
  /** Pinned on T itself. */
  pinnedToday: boolean;
  /** Pinned on an earlier day and still in Today. */
  carriedForward: boolean;
  pinned: boolean;
  /** Whole days since the pin, when carried forward (1 = yesterday). */
  daysSincePin: number | null;
  /** Kept off the agenda and not pinned. */
  hidden: boolean;
  dueToday: boolean;
  rangeEndsToday: boolean;
  occursToday: boolean;
  /** In Today only because it is an undated top-level task created on T. */
  newToday: boolean;
}

export function pinFacts(
  task: TaskRecord,
  today: Day,
  occurs: (rule: unknown, day: Day) => boolean = occursOn,
): PinFacts {
  const pin = dayField(task.pinned_to_today_date);
  const pinnedToday = pin === today;
  const carriedForward = pin !== null && pin < today;
  const pinned = pinnedToday || carriedForward;
  const hidden = task.hide_from_agenda === true && !pinned;
  const due = dayField(task.due_date);
  const rangeStart = dayField(task.finish_between_start);
  const rangeEnd = dayField(task.finish_between_end);
  const recurring = isRecurring(task);
  const newToday =
    task.parent_todo_id == null &&
    task.sharer_display_name === undefined &&
    due === null &&
    rangeStart === null &&
    rangeEnd === null &&
    !recurring &&
    !task.someday &&
    !task.is_stale &&
    localDayOfTimestamp(task.created_at) === today;
  return {
    pinnedToday,
    carriedForward,
    pinned,
    daysSincePin: carriedForward && pin !== null ? daysBetween(pin, today) : null,
    hidden,
    dueToday: !hidden && due === today,
    rangeEndsToday: !hidden && rangeEnd === today,
    occursToday: recurring && occurs(task.recurrence, today),
    newToday,
  };
}

export type PinPatch =
  { pinned_to_today_date: Day } | { pinned_to_today_date: null } | { is_stale: true };

export interface PinAction {
  kind: "pin" | "unpin" | "hide";
  label: RowText;
  patch: PinPatch;
  /** A pin carried forward from an earlier day: the unpin button gets a red dot and this hint. */
  carriedHint?: RowText;
}

/** "since yesterday" or "{n} days ago" for a pin carried forward `days` days. */
export function carriedForwardHint(days: number): RowText {
  return days === 1
    ? { key: "tasks.pins.sinceYesterday", defaultValue: "since yesterday" }
    : { key: "tasks.pins.daysAgo", defaultValue: "{{n}} days ago", params: { n: days } };
}

/** The pin actions a task offers on T: "Pin to Today", then the unpin action, whichever apply. */
export function pinActions(facts: PinFacts, today: Day): PinAction[] {
  const actions: PinAction[] = [];
  const inTodayAnyway =
    facts.pinned || facts.dueToday || facts.rangeEndsToday || facts.occursToday || facts.newToday;
  if (!inTodayAnyway) {
    actions.push({
      kind: "pin",
      label: { key: "tasks.pins.pin", defaultValue: "Pin to Today" },
      patch: { pinned_to_today_date: today },
    });
  }
  if (facts.pinned) {
    actions.push({
      kind: "unpin",
      label: { key: "tasks.pins.unpin", defaultValue: "Unpin from Today" },
      patch: { pinned_to_today_date: null },
      ...(facts.daysSincePin !== null && { carriedHint: carriedForwardHint(facts.daysSincePin) }),
    });
  } else if (facts.newToday) {
    actions.push({
      kind: "hide",
      label: { key: "tasks.pins.hide", defaultValue: "Hide from Today" },
      patch: { is_stale: true },
    });
  }
  return actions;
}
