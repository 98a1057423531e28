// One task of the stream: the checkbox, the title (masked while its passphrase is missing) and
// the small marks for privacy and a change that has not reached the service yet.

import type { MouseEvent } from "react";
import { useTranslation } from "react-i18next";
import { celebrate } from "../app/celebration/CelebrationLayer";
import { isLockedItem, lockedTitle } from "../offline/encryption";
import { TodoTitle } from "./TodoTitle";
import type { Todo } from "@quorvel/domain";

function openSubtasks(todo: Todo): boolean {
  const progress = todo.subtask_progress;
  return !!progress && (progress.completed ?? 0) < (progress.total ?? 0);
}

export function TaskRow({
  todo,
  hasKey,
  onToggle,
}: {
  todo: Todo;
  hasKey: boolean;
  onToggle: (todo: Todo, isCompleted: boolean) => void;
}) {
  const { t } = useTranslation("common");
  const done = !!todo.is_completed;
  const locked = isLockedItem(todo, hasKey);
  const blocked = !done && openSubtasks(todo);
  const title = lockedTitle(todo, hasKey);

  const toggle = (event: MouseEvent<HTMLButtonElement>) => {
    if (!done) {
      const box = event.currentTarget.getBoundingClientRect();
      celebrate(box.left + box.width / 2, box.top + box.height / 2);
    }
    onToggle(todo, !done);
  };

  return (
    <li
      className="task-row"
      data-done={done ? "true" : undefined}
      data-optimistic={todo.isOptimistic ? "true" : undefined}
    >
      <button
        type="button"
        role="checkbox"
        className="task-check"
        aria-checked={done}
        aria-label={
          done ? t("tasks.markNotDone", "Mark as not done") : t("tasks.markDone", "Mark as done")
        }
        title={
          blocked ? t("tasks.completeSubItemsFirst", "Complete all sub-items first") : undefined
        }
        disabled={blocked || !!todo.isOptimistic}
        onClick={toggle}
      >
        <svg viewBox="0 0 16 16" aria-hidden="true">
          <path d="M3.5 8.5l3 3 6-7" />
        </svg>
      </button>
      <span className="task-text" data-locked={locked ? "true" : undefined}>
        {locked ? title : <TodoTitle todo={todo} title={title} />}
      </span>
      {todo.privacy === "private" && (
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
      {todo.syncStatus === "conflict" ? (
        <span className="task-tag" data-kind="conflict">
          {t("tasks.conflict", "Conflict")}
        </span>
      ) : todo.syncStatus === "pending" ? (
        <span className="task-tag">{t("tasks.pending", "Pending")}</span>
      ) : null}
    </li>
  );
}
