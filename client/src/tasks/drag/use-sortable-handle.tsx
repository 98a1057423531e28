// One item of a sortable list with its drag handle: the item moves aside while another one is
// dragged over the list, and only the handle starts a drag, by pointer or keyboard. An item that
// may not move gets no handle but stays a target. The stream's rows, the subtask cards and the
// goal editor's configurable values are all such items.

import type { UniqueIdentifier } from "@dnd-kit/core";
import { useSortable } from "@dnd-kit/sortable";
import { CSS } from "@dnd-kit/utilities";
import type { CSSProperties, ReactNode } from "react";
import { DragGrip } from "./DragGrip";

export interface SortableHandleOptions {
  id: UniqueIdentifier;
  /** Whether the item offers a handle; an item without one still takes drops. */
  draggable: boolean;
  /** What a screen reader calls the item ("sortable task"). */
  roleDescription: string;
  /** The handle's accessible name ("Drag to reorder"). */
  label: string;
  /** The handle's class, for the look of its list. */
  className: string;
}

/** Where the item is while items move aside, and whether it is the one being dragged. */
export interface SortableItem {
  ref: (element: HTMLElement | null) => void;
  style: CSSProperties;
  dragging: boolean;
}

export function useSortableHandle({
  id,
  draggable,
  roleDescription,
  label,
  className,
}: SortableHandleOptions): { item: SortableItem; handle: ReactNode } {
  const {
    attributes,
    listeners,
    setNodeRef,
    setActivatorNodeRef,
    transform,
    transition,
    isDragging,
  } = useSortable({
    id,
    disabled: { draggable: !draggable, droppable: false },
    attributes: { roleDescription },
  });
  const handle = draggable ? (
    <button
      type="button"
      ref={setActivatorNodeRef}
      className={className}
      {...attributes}
      {...listeners}
      aria-label={label}
    >
      <DragGrip />
    </button>
  ) : null;
  return {
    item: {
      ref: setNodeRef,
      style: { transform: CSS.Translate.toString(transform), transition },
      dragging: isDragging,
    },
    handle,
  };
}
