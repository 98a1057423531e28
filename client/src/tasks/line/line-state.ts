// What the quick-add line holds besides its text: the mode, the privacy and icon for the new item,
// and the options of each mode; and the rules by which typing, switching and submitting reset them.

import { addDays, type Privacy } from "@quorvel/domain";
import { isTodoText } from "../entry";
import { currentClock } from "./steppers";

/** To do creates a task; Log records work done. */
export type EntryMode = "todo" | "log";

export interface LineOptions {
  mode: EntryMode;
  privacy: Privacy;
  /** The task icon; null means the plain circle. */
  icon: string | null;
  /** To do: time estimate in minutes, as typed ("" when none). */
  estimate: string;
  /** To do: the due date chosen with the "Due Date" switch, or null while it is off. */
  dueDate: string | null;
  /** Log: the day worked, never after today. */
  logDate: string;
  /** Log: the time of day HH:MM, or "". */
  logTime: string;
  /** Log: minutes spent, as typed ("" when none). */
  timeSpent: string;
}

export const initialOptions = (today: string): LineOptions => ({
  mode: "todo",
  privacy: "normal",
  icon: null,
  estimate: "",
  dueDate: null,
  logDate: today,
  logTime: "",
  timeSpent: "",
});

/** Back to To do with normal privacy and no To do options. */
const freshTodo = (options: LineOptions): LineOptions => ({
  ...options,
  mode: "todo",
  privacy: "normal",
  estimate: "",
  dueDate: null,
});

const isEmpty = (text: string) => text.trim() === "";

/** The options after the text changed: emptying the line, and starting to type into an empty
 * one, return to a fresh To do. */
export function afterTyping(before: string, after: string, options: LineOptions): LineOptions {
  return isEmpty(before) !== isEmpty(after) ? freshTodo(options) : options;
}

/** Switching to Log starts from today with no time and no time spent. */
export function withMode(options: LineOptions, mode: EntryMode, today: string): LineOptions {
  if (mode === options.mode) return options;
  if (mode === "todo") return { ...options, mode };
  return { ...options, mode, logDate: today, logTime: "", timeSpent: "" };
}

/** The keyboard toggle works only while the line holds text that is not a command. */
export function toggledMode(text: string, options: LineOptions, today: string): LineOptions {
  if (!isTodoText(text)) return options;
  return withMode(options, options.mode === "todo" ? "log" : "todo", today);
}

/** A task was submitted: icon, mode, privacy and the To do options are cleared. */
export const afterTodoSubmit = (options: LineOptions): LineOptions => ({
  ...freshTodo(options),
  icon: null,
});

/** A log item was submitted: the next one starts today, at the current time, with no time spent. */
export const afterLogSubmit = (options: LineOptions, today: string, now: Date): LineOptions => ({
  ...options,
  icon: null,
  logDate: today,
  logTime: currentClock(now),
  timeSpent: "",
});

/** The clear button: icon and privacy go, and the empty line returns to a fresh To do. */
export const afterClear = (options: LineOptions): LineOptions => afterTodoSubmit(options);

/** A day moved by `delta`; a Log date never goes past today. */
export function movedDay(day: string, delta: number, latest: string | null = null): string {
  const moved = addDays(day, delta);
  return latest !== null && moved > latest ? latest : moved;
}
