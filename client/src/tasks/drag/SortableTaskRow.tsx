// A row of the stream as a sortable item: the whole row moves aside while another one is dragged
// over its list, and its handle ("Drag to reorder") starts a drag by pointer or keyboard. Finished
// tasks and subtasks have no handle but stay targets.

import type { Todo } from "@quorvel/domain";
import type { ComponentProps } from "react";
import { useTranslation } from "react-i18next";
import { TaskRow } from "../TaskRow";
import { useSortableHandle } from "./use-sortable-handle";

/** Whether a row offers the handle: open top-level tasks that are stored (not a placeholder). */
export const isDraggableRow = (todo: Todo): boolean =>
  !todo.is_completed &&
  !todo.is_dropped &&
  todo.parent_todo_id == null &&
  !todo._surfacedParentTitle &&
  !todo.isOptimistic;

export function SortableTaskRow(
  props: Omit<ComponentProps<typeof TaskRow>, "item" | "dragHandle">,
) {
  const { t } = useTranslation("common");
  const { item, handle } = useSortableHandle({
    id: props.todo.id,
    draggable: isDraggableRow(props.todo),
    roleDescription: t("tasks.drag.roleDescription", "sortable task"),
    label: t("tasks.drag.handle", "Drag to reorder"),
    className: "task-drag",
  });
  return <TaskRow {...props} item={item} dragHandle={handle} />;
}
