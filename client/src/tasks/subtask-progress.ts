// The progress a parent shows over its subtasks: dropped subtasks do not count.

import type { SubtaskProgress, Todo } from "@quorvel/domain";

export function subtaskProgress(subtasks: readonly Todo[]): SubtaskProgress | null {
  const counted = subtasks.filter((subtask) => !subtask.is_dropped);
  if (counted.length === 0) return null;
  return {
    completed: counted.filter((subtask) => subtask.is_completed).length,
    total: counted.length,
  };
}
