// What a task row's info pill and its item-details popover tell about a task on day T: how late
// it is, its subtask count, whether it repeats, its age, images and privacy.

import { daysBetween, localDayOfTimestamp, parseTimestamp, type Day } from "../days.js";
import { dayField, isOpen, isRecurring, type TaskRecord } from "./task.js";

export type AgeUnit = "d" | "w" | "mo" | "y";

export interface Age {
  value: number;
  unit: AgeUnit;
}

/** The age label of `days` calendar days: none up to 0, then days, weeks, months, years. */
export function ageOf(days: number): Age | null {
  if (!Number.isFinite(days) || days <= 0) return null;
  if (days < 7) return { value: days, unit: "d" };
  if (days < 30) return { value: Math.round(days / 7), unit: "w" };
  if (days < 365) return { value: Math.round(days / 30), unit: "mo" };
  return { value: Math.round(days / 365), unit: "y" };
}

export const ageText = (age: Age): string => `${age.value}${age.unit}`;

export type InfoPart =
  | { kind: "late"; days: number }
  | { kind: "subtasks"; completed: number; total: number }
  | { kind: "recurring" }
  | { kind: "age"; age: Age }
  | { kind: "images" }
  | { kind: "private" };

export interface ItemInfo {
  /** What the pill shows, in its order; the popover lists the same facts. */
  parts: InfoPart[];
  /** Open with its due date or range end before T: the pill takes the past-due style. */
  pastDue: boolean;
  /** Late by its due date (at least one day): the popover offers no pin actions. */
  late: boolean;
  /** When no part applies, the pill shows this creation instant (ms) as a short time. */
  createdAt: number | null;
}

const count = (value: unknown): number =>
  typeof value === "number" && Number.isFinite(value) ? value : 0;

export function itemInfo(task: TaskRecord, today: Day): ItemInfo {
  const open = isOpen(task);
  const due = dayField(task.due_date);
  const end = dayField(task.finish_between_end);
  const pastDue = open && ((due !== null && due < today) || (end !== null && end < today));
  const lateDays = open && due !== null ? daysBetween(due, today) : 0;

  const parts: InfoPart[] = [];
  if (lateDays >= 1) parts.push({ kind: "late", days: lateDays });
  const progress = task.subtask_progress;
  if (progress && count(progress.total) > 0) {
    parts.push({ kind: "subtasks", completed: count(progress.completed), total: progress.total });
  }
  if (isRecurring(task)) parts.push({ kind: "recurring" });
  if (!pastDue) {
    const from = due ?? localDayOfTimestamp(task.created_at);
    const age = from === null ? null : ageOf(daysBetween(from, today));
    if (age) parts.push({ kind: "age", age });
  }
  if (Array.isArray(task.content_extractions) && task.content_extractions.length > 0) {
    parts.push({ kind: "images" });
  }
  if (task.privacy === "private") parts.push({ kind: "private" });

  return {
    parts,
    pastDue,
    late: lateDays >= 1,
    createdAt: parts.length === 0 ? parseTimestamp(task.created_at) : null,
  };
}
