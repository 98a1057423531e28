// Reordering the configurable values by dragging a row's handle: with the pointer after 8
// pixels, or with the keyboard (Space or Enter, the arrow keys, Space or Enter again).

import {
  closestCenter,
  DndContext,
  KeyboardSensor,
  PointerSensor,
  useSensor,
  useSensors,
  type UniqueIdentifier,
} from "@dnd-kit/core";
import {
  SortableContext,
  sortableKeyboardCoordinates,
  verticalListSortingStrategy,
} from "@dnd-kit/sortable";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { useSortableHandle } from "../../tasks/drag/use-sortable-handle";
import type { ConfigurableField } from "./configurable";
import type { EditorAction } from "./editor-state";

const DRAG_DISTANCE_PX = 8;

export function SortableValues({
  fields,
  dispatch,
  children,
}: {
  fields: ConfigurableField[];
  advanced: boolean;
  dispatch: (action: EditorAction) => void;
  children: ReactNode;
}) {
  const { t } = useTranslation("common");
  const sensors = useSensors(
    useSensor(PointerSensor, { activationConstraint: { distance: DRAG_DISTANCE_PX } }),
    useSensor(KeyboardSensor, { coordinateGetter: sortableKeyboardCoordinates }),
  );
  const keys = fields.map((field) => field.key);
  const labelOf = (id: UniqueIdentifier) =>
    fields.find((field) => field.key === id)?.label ?? String(id);
  const position = (id: UniqueIdentifier) => keys.indexOf(String(id)) + 1;
  return (
    <DndContext
      sensors={sensors}
      collisionDetection={closestCenter}
      accessibility={{
        screenReaderInstructions: {
          draggable: t(
            "goals.editor.drag.instructions",
            "To move a value, press Space or Enter, use the arrow keys, and press Space or Enter again to drop it, or Escape to cancel.",
          ),
        },
        announcements: {
          onDragStart: ({ active }) =>
            t("goals.editor.drag.picked", {
              defaultValue: "Picked up {{label}}.",
              label: labelOf(active.id),
            }),
          onDragOver: ({ active, over }) =>
            t("goals.editor.drag.over", {
              defaultValue: "{{label}} is at position {{n}}.",
              label: labelOf(active.id),
              n: over ? position(over.id) : position(active.id),
            }),
          onDragEnd: ({ active, over }) =>
            t("goals.editor.drag.dropped", {
              defaultValue: "{{label}} was dropped at position {{n}}.",
              label: labelOf(active.id),
              n: over ? position(over.id) : position(active.id),
            }),
          onDragCancel: ({ active }) =>
            t("goals.editor.drag.cancelled", {
              defaultValue: "Moving {{label}} was cancelled.",
              label: labelOf(active.id),
            }),
        },
      }}
      onDragEnd={({ active, over }) => {
        if (!over || over.id === active.id) return;
        dispatch({
          type: "moveField",
          from: keys.indexOf(String(active.id)),
          to: keys.indexOf(String(over.id)),
        });
      }}
    >
      <SortableContext items={keys} strategy={verticalListSortingStrategy}>
        <ul className="goal-value-rows">{children}</ul>
      </SortableContext>
    </DndContext>
  );
}

/** A row with its drag handle, which `children` places (null when there is nothing to order). */
export function SortableRow({
  id,
  label,
  movable,
  children,
}: {
  id: string;
  label: string;
  movable: boolean;
  children: (handle: ReactNode) => ReactNode;
}) {
  const { t } = useTranslation("common");
  // Taken apart, so that only `ref` counts as a ref (the linter refuses reading one while drawing).
  const {
    item: { ref, style, dragging },
    handle,
  } = useSortableHandle({
    id,
    draggable: movable,
    roleDescription: t("goals.editor.drag.role", "sortable value"),
    label: t("goals.editor.drag.handle", { defaultValue: "Move {{label}}", label }),
    className: "goal-drag",
  });
  return (
    <li ref={ref} className="goal-value-row" data-dragging={dragging} style={style}>
      {children(handle)}
    </li>
  );
}
