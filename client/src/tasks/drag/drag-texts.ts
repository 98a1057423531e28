// What a screen reader hears while a task is dragged: the instructions on the handle and the
// announcements of picking up, moving over another task, dropping and cancelling.

import type { Announcements, ScreenReaderInstructions, UniqueIdentifier } from "@dnd-kit/core";
import type { TFunction } from "i18next";

export function dragTexts(
  t: TFunction<"common">,
  titleOf: (id: UniqueIdentifier) => string,
): { announcements: Announcements; screenReaderInstructions: ScreenReaderInstructions } {
  return {
    screenReaderInstructions: {
      draggable: t(
        "tasks.drag.instructions",
        "To pick up a task, press Space or Enter. Use the arrow keys to move it over another task, press Space or Enter again to drop it there, or Escape to cancel.",
      ),
    },
    announcements: {
      onDragStart: ({ active }) =>
        t("tasks.drag.pickedUp", {
          defaultValue: "Picked up {{title}}.",
          title: titleOf(active.id),
        }),
      onDragOver: ({ active, over }) =>
        over
          ? t("tasks.drag.over", {
              defaultValue: "{{title}} is over {{target}}.",
              title: titleOf(active.id),
              target: titleOf(over.id),
            })
          : t("tasks.drag.overNothing", {
              defaultValue: "{{title}} is no longer over a task.",
              title: titleOf(active.id),
            }),
      onDragEnd: ({ active, over }) =>
        over
          ? t("tasks.drag.dropped", {
              defaultValue: "{{title}} was dropped on {{target}}.",
              title: titleOf(active.id),
              target: titleOf(over.id),
            })
          : t("tasks.drag.droppedNowhere", {
              defaultValue: "{{title}} was dropped.",
              title: titleOf(active.id),
            }),
      onDragCancel: ({ active }) =>
        t("tasks.drag.cancelled", {
          defaultValue: "Dragging was cancelled. {{title}} is back in its place.",
          title: titleOf(active.id),
        }),
    },
  };
}
