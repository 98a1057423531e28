// The task list in the shape the client keeps under its ["todos"] key: top-level tasks with their
// subtasks attached, `active` (open ones, and finished ones for 36 hours) in the active order and
// `completed` (finished ones) in the completion order.

import { parseTimestamp, type TodoLists } from "@quorvel/domain";
import type { JsonObject } from "./users.js";

const RECENTLY_FINISHED_MS = 36 * 60 * 60 * 1000;

const time = (value: unknown) => parseTimestamp(value) ?? 0;
const num = (value: unknown) => (typeof value === "number" ? value : Number.POSITIVE_INFINITY);
const isOpen = (todo: JsonObject) => !todo.is_completed && !todo.is_dropped;
const finishTime = (todo: JsonObject) =>
  time(todo.is_dropped ? todo.dropped_at : todo.completed_at) || time(todo.created_at);

function completionOrder(a: JsonObject, b: JsonObject): number {
  return (
    finishTime(b) - finishTime(a) ||
    time(b.created_at) - time(a.created_at) ||
    Number(b.id) - Number(a.id)
  );
}

function activeOrder(a: JsonObject, b: JsonObject): number {
  if (isOpen(a) !== isOpen(b)) return isOpen(a) ? -1 : 1;
  if (!isOpen(a)) return completionOrder(a, b);
  const byPosition = num(a.position) - num(b.position);
  if (byPosition !== 0 && !Number.isNaN(byPosition)) return byPosition;
  return time(b.created_at) - time(a.created_at) || Number(b.id) - Number(a.id);
}

export function todoLists(records: JsonObject[], now = Date.now()): TodoLists {
  const live = records.filter((todo) => !todo.deleted_at);
  const children = new Map<unknown, JsonObject[]>();
  for (const todo of live) {
    if (todo.parent_todo_id == null) continue;
    const siblings = children.get(todo.parent_todo_id) ?? [];
    siblings.push(todo);
    children.set(todo.parent_todo_id, siblings);
  }
  const topLevel = live
    .filter((todo) => todo.parent_todo_id == null)
    .map((todo) => {
      const subtasks = (children.get(todo.id) ?? []).sort((a, b) => {
        const byPosition = num(a.subtask_position) - num(b.subtask_position);
        if (byPosition !== 0 && !Number.isNaN(byPosition)) return byPosition;
        return time(a.created_at) - time(b.created_at);
      });
      const counted = subtasks.filter((subtask) => !subtask.is_dropped);
      const subtask_progress =
        counted.length > 0
          ? { completed: counted.filter((s) => s.is_completed).length, total: counted.length }
          : null;
      return { ...todo, subtasks, subtask_progress } as JsonObject;
    });
  const active = topLevel.filter(
    (todo) =>
      !todo.is_dropped &&
      (!todo.is_completed || now - time(todo.completed_at) <= RECENTLY_FINISHED_MS),
  );
  const completed = topLevel.filter((todo) => todo.is_dropped || todo.is_completed);
  return {
    active: active.sort(activeOrder),
    completed: completed.sort(completionOrder),
  } as unknown as TodoLists;
}
