// Optimistic changes to the cached task list: applied at once, put back when the store refuses.

import { sortActive, sortCompletion } from "@quorvel/domain";
import type { Todo, TodoLists } from "@quorvel/domain";

const withoutId = (list: Todo[], id: unknown) => list.filter((todo) => todo.id !== id);

/** A new card joins the open tasks in the active order. */
export function withCreated(lists: TodoLists, card: Todo): TodoLists {
  return { ...lists, active: sortActive([card, ...withoutId(lists.active, card.id)]) };
}

/** The stored record takes the place of the placeholder card with the same id. */
export function withStored(lists: TodoLists, stored: Todo): TodoLists {
  const swap = (list: Todo[]) => list.map((todo) => (todo.id === stored.id ? stored : todo));
  return { active: swap(lists.active), completed: swap(lists.completed) };
}

function completeSubtask(
  parent: Todo,
  id: unknown,
  isCompleted: boolean,
  completedAt: string | null,
): Todo {
  const subtasks = Array.isArray(parent.subtasks) ? parent.subtasks : [];
  const child = subtasks.find((subtask) => subtask.id === id);
  if (!child) return parent;
  const next: Todo = {
    ...parent,
    subtasks: subtasks.map((subtask) =>
      subtask === child
        ? { ...subtask, is_completed: isCompleted, completed_at: completedAt }
        : subtask,
    ),
  };
  const progress = parent.subtask_progress;
  if (progress && !child.is_dropped && Boolean(child.is_completed) !== isCompleted) {
    next.subtask_progress = { ...progress, completed: progress.completed + (isCompleted ? 1 : -1) };
  }
  if (!isCompleted && parent.is_completed) {
    next.is_completed = false;
    next.completed_at = null;
  }
  return next;
}

/** Completing or re-opening a task or subtask: a completed task stays at the bottom of the open
 * list and joins the front of the completed list; a re-opened one leaves it. */
export function withCompletion(
  lists: TodoLists,
  id: unknown,
  isCompleted: boolean,
  now: string,
): TodoLists {
  const completedAt = isCompleted ? now : null;
  let changed: Todo | null = null;
  const apply = (todo: Todo): Todo => {
    if (todo.id !== id) return completeSubtask(todo, id, isCompleted, completedAt);
    changed = {
      ...todo,
      is_completed: isCompleted,
      completed_at: completedAt,
      position: isCompleted ? null : 0,
    };
    return changed;
  };
  const active = lists.active.map(apply);
  let completed = lists.completed.map(apply);
  const task = changed as Todo | null;
  if (!task) return { active, completed };
  if (isCompleted) {
    completed = sortCompletion([task, ...withoutId(completed, id)]);
  } else {
    completed = withoutId(completed, id);
    if (!active.some((todo) => todo.id === id)) active.unshift(task);
  }
  return { active: sortActive(active), completed };
}
