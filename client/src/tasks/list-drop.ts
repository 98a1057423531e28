// Dropping ("Won't do") and restoring a task in the cached list: the task moves between the open
// and the finished tasks together with its open subtasks.

import { subtaskProgress, type Todo, type TodoLists } from "@quorvel/domain";

const withoutId = (list: Todo[], id: unknown) => list.filter((todo) => todo.id !== id);

/** Dropping a task drops its open subtasks; restoring it restores those dropped, not completed. */
export function withSubtasksDropped(todo: Todo, isDropped: boolean, now: string): Todo {
  if (!Array.isArray(todo.subtasks)) return todo;
  const subtasks = todo.subtasks.map((subtask) => {
    if (subtask.is_completed) return subtask;
    if (isDropped && !subtask.is_dropped) return { ...subtask, is_dropped: true, dropped_at: now };
    if (!isDropped && subtask.is_dropped)
      return { ...subtask, is_dropped: false, dropped_at: null };
    return subtask;
  });
  return { ...todo, subtasks, subtask_progress: subtaskProgress(subtasks) };
}

/**
 * Drops an open top-level task (its open subtasks with it) and moves it to the front of the
 * finished tasks, or restores it (with the subtasks that were dropped but not completed) to the
 * front of the open ones. A task that is not in the list leaves the list as it is.
 */
export function withDropped(
  lists: TodoLists,
  id: unknown,
  isDropped: boolean,
  now: string,
): TodoLists {
  const task =
    lists.active.find((todo) => todo.id === id) ?? lists.completed.find((todo) => todo.id === id);
  if (!task) return lists;
  const changed = withSubtasksDropped(
    {
      ...task,
      is_dropped: isDropped,
      dropped_at: isDropped ? now : null,
      position: isDropped ? null : 0,
    },
    isDropped,
    now,
  );
  if (isDropped) {
    return {
      active: withoutId(lists.active, id),
      completed: [changed, ...withoutId(lists.completed, id)],
    };
  }
  return {
    active: [changed, ...withoutId(lists.active, id)],
    completed: withoutId(lists.completed, id),
  };
}
