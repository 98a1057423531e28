// A list of task rows that renders a long list a slice at a time, so the first rows paint at once.

import type { Todo } from "@quorvel/domain";
import { TaskRow, type TaskRowActions } from "./TaskRow";
import { useProgressiveCount } from "./use-progressive-count";

export function TaskList({
  todos,
  hasKey,
  actions,
  allDayLabel = false,
  offerDismiss = false,
}: {
  todos: readonly Todo[];
  hasKey: boolean;
  actions: TaskRowActions;
  allDayLabel?: boolean;
  offerDismiss?: boolean;
}) {
  const shown = useProgressiveCount(todos.length);
  if (todos.length === 0) return null;
  return (
    <ul className="task-list">
      {todos.slice(0, shown).map((todo) => (
        <TaskRow
          key={String(todo.client_id ?? todo.id)}
          todo={todo}
          hasKey={hasKey}
          actions={actions}
          allDayLabel={allDayLabel}
          offerDismiss={offerDismiss}
        />
      ))}
    </ul>
  );
}
