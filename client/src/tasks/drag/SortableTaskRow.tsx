// A row of the stream as a sortable item: the whole row moves aside while another one is dragged
// over its list, and its handle ("Drag to reorder") starts a drag by pointer or keyboard. Finished
// tasks and subtasks have no handle but stay targets.

import { useSortable } from "@dnd-kit/sortable";
import { CSS } from "@dnd-kit/utilities";
import type { Todo } from "@quorvel/domain";
import type { ComponentProps } from "react";
import { useTranslation } from "react-i18next";
import { DragGrip } from "./DragGrip";
import { TaskRow } from "../TaskRow";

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
  const draggable = isDraggableRow(props.todo);
  const {
    attributes,
    listeners,
    setNodeRef,
    setActivatorNodeRef,
    transform,
    transition,
    isDragging,
  } = useSortable({
    id: props.todo.id,
    disabled: { draggable: !draggable, droppable: false },
    attributes: { roleDescription: t("tasks.drag.roleDescription", "sortable task") },
  });
  const handle = draggable ? (
    <button
      type="button"
      ref={setActivatorNodeRef}
      className="task-drag"
      {...attributes}
      {...listeners}
      aria-label={t("tasks.drag.handle", "Drag to reorder")}
    >
      <DragGrip />
    </button>
  ) : null;
  return (
    <TaskRow
      {...props}
      item={{
        ref: setNodeRef,
        style: {
          transform: CSS.Translate.toString(transform),
          transition: transition,
        },
        dragging: isDragging,
      }}
      dragHandle={handle}
    />
  );
}
