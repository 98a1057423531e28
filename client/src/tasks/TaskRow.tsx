// One task of the stream: the time, the checkbox, the title (masked while its passphrase is
// missing) with its pin mark, the info pill with its details popover, the mark of a change not yet
// at the service, the "More" menu, the drag handle, and below a top-level task its open subtasks.
// A task someone shared with the user is prefixed with their name.

import type { PinPatch, Todo } from "@quorvel/domain";
import type { MouseEvent, ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { celebrate } from "../components/celebration/CelebrationLayer";
import { isLockedItem, lockedTitle } from "../offline/encryption";
import { ItemDetails } from "./ItemDetails";
import { TaskMenu, type TaskMenuAction } from "./TaskMenu";
import type { SortableItem } from "./drag/use-sortable-handle";
import { TodoTitle } from "./TodoTitle";
import { parentPrefix, sharerPrefix } from "./title-prefixes";

/** What a row can do with its task; the stream binds these to the task operations. */
export interface TaskRowActions {
  onToggle: (todo: Todo, isCompleted: boolean) => void;
  onDrop?: (todo: Todo, isDropped: boolean) => void;
  onDismiss?: (todo: Todo) => void;
  /** Changes fields of the task (the pin actions of the details popover). */
  onUpdate?: (todo: Todo, patch: PinPatch) => void;
  /** Opens the task's details (a press on its title). */
  onOpen?: (todo: Todo) => void;
}

function hasOpenSubtasks(todo: Todo): boolean {
  const progress = todo.subtask_progress;
  if (progress) return progress.completed < progress.total;
  return (todo.subtasks ?? []).some((subtask) => !subtask.is_completed && !subtask.is_dropped);
}

/** Subtasks shown under their parent: open ones not shared with anyone (those stand alone). */
const listedSubtasks = (todo: Todo) =>
  (todo.subtasks ?? []).filter(
    (subtask) =>
      !subtask.is_completed && !subtask.is_dropped && (subtask.mentions ?? []).length === 0,
  );

export function TaskRow({
  todo,
  hasKey,
  actions,
  allDayLabel = false,
  offerDismiss = false,
  isSubtask = false,
  item,
  dragHandle,
}: {
  todo: Todo;
  hasKey: boolean;
  actions: TaskRowActions;
  /** In a future day row a task without a time says "All day". */
  allDayLabel?: boolean;
  offerDismiss?: boolean;
  isSubtask?: boolean;
  /** The row as an item of a drag area (the one being dragged has an overlay copy). */
  item?: SortableItem;
  dragHandle?: ReactNode;
}) {
  const { t } = useTranslation("common");
  const done = !!todo.is_completed;
  const dropped = !!todo.is_dropped;
  const locked = isLockedItem(todo, hasKey);
  const blocked = !done && hasOpenSubtasks(todo);
  const title = lockedTitle(todo, hasKey);
  const time =
    typeof todo.due_time === "string" && todo.due_time.length >= 5
      ? todo.due_time.slice(0, 5)
      : allDayLabel && !isSubtask
        ? t("tasks.allDay", "All day")
        : "";
  const subtasks = isSubtask ? [] : listedSubtasks(todo);

  const toggle = (event: MouseEvent<HTMLButtonElement>) => {
    if (!done) {
      const box = event.currentTarget.getBoundingClientRect();
      celebrate(box.left + box.width / 2, box.top + box.height / 2);
    }
    actions.onToggle(todo, !done);
  };

  const menu: TaskMenuAction[] = [];
  if (actions.onDrop && !isSubtask && !todo.isOptimistic && !todo.is_recurring_instance) {
    const onDrop = actions.onDrop;
    if (dropped) {
      menu.push({
        id: "restore",
        label: t("tasks.restore", "Restore"),
        run: () => onDrop(todo, false),
      });
    } else if (!done) {
      menu.push({
        id: "drop",
        label: t("tasks.wontDo", "Won't do"),
        run: () => onDrop(todo, true),
      });
    }
  }
  if (offerDismiss && actions.onDismiss && todo.recurrence && !done && !dropped) {
    const onDismiss = actions.onDismiss;
    menu.push({
      id: "dismiss",
      label: t("tasks.skipOccurrence", "Skip this occurrence"),
      run: () => onDismiss(todo),
    });
  }

  return (
    <li
      ref={item?.ref}
      style={item?.style}
      className="task-item"
      data-dragging={item?.dragging ? "true" : undefined}
      data-todo-id={todo.id}
      data-done={done ? "true" : undefined}
      data-dropped={dropped ? "true" : undefined}
    >
      <div
        className="task-row"
        data-subtask={isSubtask ? "true" : undefined}
        data-optimistic={todo.isOptimistic ? "true" : undefined}
      >
        <span className="task-time">{time}</span>
        <button
          type="button"
          role="checkbox"
          className="task-check"
          aria-checked={done}
          aria-label={
            done
              ? t("tasks.markNotDone", 'Mark "{{title}}" as not done', { title })
              : t("tasks.markDone", 'Mark "{{title}}" as done', { title })
          }
          title={
            blocked ? t("tasks.completeSubItemsFirst", "Complete all sub-items first") : undefined
          }
          disabled={blocked || dropped || !!todo.isOptimistic}
          onClick={toggle}
        >
          <svg viewBox="0 0 16 16" aria-hidden="true">
            <path d="M3.5 8.5l3 3 6-7" />
          </svg>
        </button>
        <span className="task-text" data-locked={locked ? "true" : undefined}>
          {!isSubtask && todo.sharer_display_name !== undefined && (
            <span className="task-sharer" title={todo.sharer_display_name}>
              {sharerPrefix(todo.sharer_display_name)}
            </span>
          )}
          {todo._surfacedParentTitle && (
            <span className="task-parent">{parentPrefix(todo._surfacedParentTitle)}</span>
          )}
          {actions.onOpen ? (
            <button
              type="button"
              className="task-title-button"
              aria-haspopup="dialog"
              onClick={(event) => {
                // A chip's click is the chip's (a filter, or markup for the line), never the title's.
                if ((event.target as Element).closest(".todo-hashtag, .todo-mention")) return;
                actions.onOpen?.(todo);
              }}
            >
              {locked ? title : <TodoTitle todo={todo} title={title} />}
            </button>
          ) : locked ? (
            title
          ) : (
            <TodoTitle todo={todo} title={title} />
          )}
          {todo.pinned_to_today_date && (
            <span
              className="task-pin"
              role="img"
              aria-label={t("tasks.pins.pinned", "Pinned to Today")}
            >
              <svg viewBox="0 0 16 16" aria-hidden="true">
                <path d="M6 2.5h4M7 2.5v4L4.5 9h7L9 6.5v-4M8 9v4.5" />
              </svg>
            </span>
          )}
        </span>
        {!isSubtask && (
          <ItemDetails todo={todo} title={locked ? "" : title} onUpdate={actions.onUpdate} />
        )}
        {isSubtask && todo.recurrence && !todo.is_recurring_instance && (
          <span className="task-mark" role="img" aria-label={t("tasks.recurring", "Recurring")}>
            <svg viewBox="0 0 16 16" aria-hidden="true">
              <path d="M3 7a5 5 0 019-2.5M13 9a5 5 0 01-9 2.5" />
              <path d="M12 2v3h-3M4 14v-3h3" />
            </svg>
          </span>
        )}
        {isSubtask && todo.privacy === "private" && (
          <span
            className="task-mark"
            role="img"
            aria-label={t("tasks.private", "Private & encrypted")}
          >
            <svg viewBox="0 0 16 16" aria-hidden="true">
              <rect x="3.5" y="7" width="9" height="6.5" rx="1.5" />
              <path d="M5.5 7V5a2.5 2.5 0 015 0v2" />
            </svg>
          </span>
        )}
        {dropped && <span className="task-tag">{t("tasks.dropped", "Won't do")}</span>}
        {todo.syncStatus === "conflict" ? (
          <span className="task-tag" data-kind="conflict">
            {t("tasks.conflict", "Conflict")}
          </span>
        ) : todo.syncStatus === "pending" ? (
          <span className="task-tag">{t("tasks.pending", "Pending")}</span>
        ) : null}
        <TaskMenu title={locked ? "" : title} actions={menu} />
        {dragHandle}
      </div>
      {subtasks.length > 0 && (
        <ul className="task-subtasks">
          {subtasks.map((subtask) => (
            <TaskRow
              key={String(subtask.client_id ?? subtask.id)}
              todo={subtask}
              hasKey={hasKey}
              actions={actions}
              isSubtask
            />
          ))}
        </ul>
      )}
    </li>
  );
}
