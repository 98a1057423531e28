// Where a new task goes among the open top-level tasks, from the preference `new_todo_position`.

import { finiteOr, isOpen, isTopLevel, type TaskRecord } from "./task.js";

/**
 * `"end"`: one more than the highest position among the open top-level tasks (0 when there are
 * none). Anything else, absent included, means the beginning: 0, where the new task sorts first
 * among the tasks at 0 by being the newest.
 */
export function newTodoPosition(preference: unknown, tasks: readonly TaskRecord[]): number {
  if (preference !== "end") return 0;
  let highest = -Infinity;
  for (const task of tasks) {
    if (!isTopLevel(task) || !isOpen(task)) continue;
    highest = Math.max(highest, finiteOr(task.position, -Infinity));
  }
  return highest === -Infinity ? 0 : highest + 1;
}
