// The buttons beside a log item's time field. The first press after the time was typed (or the
// dialog opened) snaps to a quarter hour from the shown time, or from now when the field is
// empty; every further press moves by 15 minutes. Results wrap around midnight.

import { clockText } from "../tasks/line/steppers";

const QUARTER = 15;

export interface LogTimeField {
  /** The field's text, "HH:MM" or empty (or whatever was typed). */
  text: string;
  /** Whether the next press moves by a quarter hour rather than snapping to one. */
  snapped: boolean;
}

/** The field as opened, or as typed: the next press snaps again. */
export const typedLogTime = (text: string): LogTimeField => ({ text, snapped: false });

/** Minutes since midnight of an "HH:MM" (or "HH:MM:SS") time, or null when it is not one. */
export function minutesOfTime(text: string): number | null {
  const match = /^(\d{1,2}):(\d{2})(?::\d{2})?$/.exec(text.trim());
  if (!match) return null;
  const hours = Number(match[1]);
  const minutes = Number(match[2]);
  return hours < 24 && minutes < 60 ? hours * 60 + minutes : null;
}

/**
 * The field after "Increase" (+1) or "Decrease" (−1). A time that does not read as one ("25:99")
 * counts like an empty field: the press starts from now.
 */
export function pressLogTime(field: LogTimeField, direction: 1 | -1, now: Date): LogTimeField {
  const start = minutesOfTime(field.text) ?? now.getHours() * 60 + now.getMinutes();
  const snappedStart = field.snapped && minutesOfTime(field.text) !== null;
  const next = snappedStart
    ? start + direction * QUARTER
    : direction === 1
      ? Math.ceil((start + 1) / QUARTER) * QUARTER
      : Math.floor((start - 1) / QUARTER) * QUARTER;
  return { text: clockText(next), snapped: true };
}
