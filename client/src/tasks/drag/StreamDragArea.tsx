// The stream is one drag area: every row is a sortable item, a pointer drag starts after 5 pixels
// of movement, the keyboard drags from a row's handle, and the row whose centre is nearest to the
// dragged row's centre is the target. While dragging, an overlay shows a copy of the row.

import {
  closestCenter,
  DndContext,
  DragOverlay,
  KeyboardSensor,
  PointerSensor,
  useSensor,
  useSensors,
  type UniqueIdentifier,
} from "@dnd-kit/core";
import { sortableKeyboardCoordinates } from "@dnd-kit/sortable";
import { useMemo, useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { dragTexts } from "./drag-texts";

/** A pointer must travel this far before a press becomes a drag, so clicks stay clicks. */
export const DRAG_DISTANCE_PX = 5;

export function StreamDragArea({
  children,
  titleOf,
  onDrop,
  overlay,
}: {
  children: ReactNode;
  /** The title a screen reader hears for a row (masked while locked). */
  titleOf: (id: number) => string;
  onDrop: (draggedId: number, targetId: number | null) => void;
  /** The copy of the dragged row. */
  overlay: (id: number) => ReactNode;
}) {
  const { t } = useTranslation("common");
  const [activeId, setActiveId] = useState<number | null>(null);
  const sensors = useSensors(
    useSensor(PointerSensor, { activationConstraint: { distance: DRAG_DISTANCE_PX } }),
    useSensor(KeyboardSensor, { coordinateGetter: sortableKeyboardCoordinates }),
  );
  const accessibility = useMemo(
    () => dragTexts(t, (id: UniqueIdentifier) => titleOf(Number(id))),
    [t, titleOf],
  );

  return (
    <DndContext
      sensors={sensors}
      collisionDetection={closestCenter}
      accessibility={accessibility}
      onDragStart={({ active }) => setActiveId(Number(active.id))}
      onDragCancel={() => setActiveId(null)}
      onDragEnd={({ active, over }) => {
        setActiveId(null);
        onDrop(Number(active.id), over ? Number(over.id) : null);
      }}
    >
      {children}
      <DragOverlay>{activeId === null ? null : overlay(activeId)}</DragOverlay>
    </DndContext>
  );
}
