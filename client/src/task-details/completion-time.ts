// The editable completion time of a completed task. The date field and the time stepper each move
// their own half of the local time and leave the other; a completion never lies in the future.

import { dayParts, localDayOf, parseDay, parseTimestamp, type Day } from "@quorvel/domain";

/** The time as an ISO instant, at most `now`. */
export function clampCompletion(at: Date, now: Date): string {
  return new Date(Math.min(at.getTime(), now.getTime())).toISOString();
}

/** The instant the completion is now, or `now` when the task has none that parses. */
function currentInstant(completedAt: unknown, now: Date): Date {
  const ms = parseTimestamp(completedAt);
  return new Date(ms ?? now.getTime());
}

/** The completion moved to another local day at the same time of day. */
export function withCompletionDay(completedAt: unknown, day: Day, now: Date): string {
  const current = currentInstant(completedAt, now);
  if (parseDay(day) === null) return clampCompletion(current, now);
  const { year, month, day: date } = dayParts(day);
  const moved = new Date(current);
  moved.setFullYear(year, month - 1, date);
  return clampCompletion(moved, now);
}

/** The completion on the same local day at another time of day, in minutes since midnight. */
export function withCompletionMinutes(completedAt: unknown, minutes: number, now: Date): string {
  const current = currentInstant(completedAt, now);
  const day = localDayOf(current);
  const { year, month, day: date } = dayParts(day);
  const whole = ((Math.round(minutes) % 1440) + 1440) % 1440;
  const moved = new Date(year, month - 1, date, Math.floor(whole / 60), whole % 60, 0, 0);
  return clampCompletion(moved, now);
}

/** The completion's local time of day in minutes since midnight, for the time stepper. */
export function completionMinutes(completedAt: unknown, now: Date): number {
  const current = currentInstant(completedAt, now);
  return current.getHours() * 60 + current.getMinutes();
}
