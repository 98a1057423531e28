// A list of task rows that draws a long list's rows as they come near the view, so the first rows
// paint at once and typing elsewhere on the page never waits for thousands of rows. Its rows are
// sortable items of the stream's drag area.

import { SortableContext, verticalListSortingStrategy } from "@dnd-kit/sortable";
import type { Todo } from "@quorvel/domain";
import { useMemo } from "react";
import { SortableTaskRow } from "./drag/SortableTaskRow";
import type { TaskRowActions } from "./TaskRow";
import { useRowsNearView } from "./use-rows-near-view";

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
  const { shown, listRef, restRef, restHeight } = useRowsNearView(todos.length);
  const visible = useMemo(() => todos.slice(0, shown), [todos, shown]);
  const ids = useMemo(() => visible.map((todo) => todo.id), [visible]);
  if (todos.length === 0) return null;
  return (
    <SortableContext items={ids} strategy={verticalListSortingStrategy}>
      <ul className="task-list" ref={listRef}>
        {visible.map((todo) => (
          <SortableTaskRow
            key={String(todo.client_id ?? todo.id)}
            todo={todo}
            hasKey={hasKey}
            actions={actions}
            allDayLabel={allDayLabel}
            offerDismiss={offerDismiss}
          />
        ))}
      </ul>
      {restHeight > 0 && (
        <div className="task-list-rest" ref={restRef} style={{ height: restHeight }} aria-hidden />
      )}
    </SortableContext>
  );
}
