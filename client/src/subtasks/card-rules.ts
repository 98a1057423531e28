// The small decisions of a task card: what its checkbox does, which kind of description it holds,
// how it reads its counts, and how it stands to the active coach.

import type { Todo } from "@quorvel/domain";
import { DEFAULT_COACH_COLOR } from "../home/CoachGoalStrip";

/** How long a ticked subtask waits before the change is sent, so the tick is seen. */
export const SUBTASK_COMPLETE_DELAY_MS = 180;

export function hasOpenSubtasks(todo: Todo): boolean {
  const progress = todo.subtask_progress;
  if (progress) return progress.completed < progress.total;
  return (todo.subtasks ?? []).some((subtask) => !subtask.is_completed && !subtask.is_dropped);
}

/** Ticking refuses a task with open subtasks, waits for a subtask, and is immediate otherwise;
 * unticking is always immediate. */
export function checkboxAction(todo: Todo, completing: boolean): "refuse" | "delay" | "now" {
  if (!completing) return "now";
  if (hasOpenSubtasks(todo)) return "refuse";
  return todo.parent_todo_id != null ? "delay" : "now";
}

export type DescriptionKind = "image" | "link" | "text";

const MARKDOWN_IMAGE = /!\[[^\]]*\]\([^)\s]+[^)]*\)/;
const LINK = /\bhttps?:\/\/[^\s<>()]+|\[[^\]]+\]\([^)\s]+\)/i;

/** What the description mostly shows: a picture, a link or text; null without one. */
export function descriptionKind(description: unknown): DescriptionKind | null {
  if (typeof description !== "string" || description.trim() === "") return null;
  if (MARKDOWN_IMAGE.test(description)) return "image";
  if (LINK.test(description)) return "link";
  return "text";
}

/** The accent bar's colour: the colour of the task's coach, when it has one. */
export function accentColor(
  todo: Todo,
  coachColors: ReadonlyMap<number, string> | undefined,
): string | null {
  if (typeof todo.coach_id !== "number") return null;
  return coachColors?.get(todo.coach_id) || DEFAULT_COACH_COLOR;
}

/** Dimmed while a coach is active and the task is not assigned to it. */
export function isDimmed(todo: Todo, activeCoachId: number | null | undefined): boolean {
  return activeCoachId != null && todo.coach_id !== activeCoachId;
}

export interface CardText {
  key: string;
  english: string;
  values?: Record<string, unknown>;
}

export function subtaskCountTooltip(completed: number, total: number): CardText {
  return {
    key: "todo.subtaskCount",
    english: "{{completed}} of {{total}} subtasks completed",
    values: { completed, total },
  };
}

/** "3 comments", "1 comment", then " (2 unread)" when some are unread. */
export function commentTooltip(count: number, unread: number): CardText[] {
  const parts: CardText[] = [
    count === 1
      ? { key: "todo.commentCountOne", english: "{{n}} comment", values: { n: count } }
      : { key: "todo.commentCountMany", english: "{{n}} comments", values: { n: count } },
  ];
  if (unread > 0) {
    parts.push({ key: "todo.commentUnread", english: " ({{unread}} unread)", values: { unread } });
  }
  return parts;
}
