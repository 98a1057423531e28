// The log item details dialog's form, and the patch its save sends: only what changed against
// the item. A field that cannot be read (a time of "25:99") stops the save with a clear error
// instead of being sent or dropped.

import { localDayOfTimestamp, parseDay, type LogItem } from "@quorvel/domain";
import { hashtagNames } from "../tasks/hashtags";
import { minutesOfTime } from "./log-time-buttons";

export interface LogItemForm {
  title: string;
  description: string;
  /** yyyy-MM-dd, or empty. */
  date: string;
  /** HH:MM, or empty. */
  time: string;
  /** Minutes as typed, or empty. */
  timeSpent: string;
  coachId: number | null;
  privacy: string;
}

export type LogItemPatch = Record<string, unknown>;

export type LogItemSave =
  { ok: true; patch: LogItemPatch | null } | { ok: false; errorKey: string; error: string };

/** The form as the item is now; the dialog starts here and again whenever the item changes. */
export function initialLogItemForm(item: LogItem): LogItemForm {
  return {
    title: item.title ?? "",
    description: typeof item.description === "string" ? item.description : "",
    // A date-only field is a local day, so the creation instant is read as one too.
    date: parseDay(item.logged_date) ?? localDayOfTimestamp(item.created_at) ?? "",
    time: typeof item.logged_time === "string" ? item.logged_time.slice(0, 5) : "",
    timeSpent: typeof item.duration_minutes === "number" ? String(item.duration_minutes) : "",
    coachId: item.coach_id ?? null,
    privacy: item.privacy ?? "normal",
  };
}

const refuse = (errorKey: string, error: string): LogItemSave => ({ ok: false, errorKey, error });

/** The patch of a save, or null when nothing changed; an error when a field cannot be read. */
export function buildLogItemPatch(item: LogItem, form: LogItemForm): LogItemSave {
  const before = initialLogItemForm(item);
  const patch: LogItemPatch = {};

  const title = form.title.trim();
  // An emptied title is not saved: the old one stays.
  if (title !== "" && title !== item.title) {
    patch.title = title;
    patch.hashtags = hashtagNames(title);
  }

  if (form.description !== before.description) patch.description = form.description;

  const date = form.date.trim();
  if (date !== "" && parseDay(date) === null) {
    return refuse("tasks.logItem.invalidDate", "The date must be a day (YYYY-MM-DD).");
  }
  if (date !== before.date) patch.logged_date = date === "" ? null : date;

  const time = form.time.trim();
  if (time !== "" && minutesOfTime(time) === null) {
    return refuse("tasks.logItem.invalidTime", "The time must be a time of day (HH:MM).");
  }
  // Compared as shown: an untouched 10:15:30 is not resent as 10:15:00.
  if (time !== before.time) patch.logged_time = time === "" ? null : `${time.slice(0, 5)}:00`;

  const spentText = form.timeSpent.trim();
  const spent = spentText === "" ? 0 : Number(spentText);
  if (!Number.isFinite(spent)) {
    return refuse("tasks.logItem.invalidTimeSpent", "The time spent must be a number of minutes.");
  }
  const duration = spent >= 1 ? Math.round(spent) : null;
  if (duration !== (item.duration_minutes ?? null)) patch.duration_minutes = duration;

  if (form.coachId !== before.coachId) patch.coach_id = form.coachId;
  if (form.privacy !== before.privacy) patch.privacy = form.privacy;

  return { ok: true, patch: Object.keys(patch).length > 0 ? patch : null };
}
