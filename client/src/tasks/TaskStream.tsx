// The stream under the quick-add line: the open tasks, then those completed in the last 36 hours,
// and the way to unlock private items when the passphrase is missing.

import { useState } from "react";
import { useTranslation } from "react-i18next";
import { EncryptionKeyDialog, isLockedItem, useEncryption } from "../offline/encryption";
import { TaskRow } from "./TaskRow";
import { type Todo, type TodoLists, isOpenTodo } from "@quorvel/domain";
import { useProgressiveCount } from "./use-progressive-count";
import { useTodoActions } from "./use-todo-actions";

export function TaskStream({ lists, loaded }: { lists: TodoLists; loaded: boolean }) {
  const { t } = useTranslation("common");
  const { hasKey, hasServerKey } = useEncryption();
  const { setCompleted } = useTodoActions();
  const [dialogOpen, setDialogOpen] = useState(false);

  const open = lists.active.filter(isOpenTodo);
  const recentlyDone = lists.active.filter((todo) => !isOpenTodo(todo));
  const locked = lists.active.some((todo) => isLockedItem(todo, hasKey));
  const toggle = (todo: Todo, isCompleted: boolean) => void setCompleted(todo, isCompleted);

  return (
    <section className="task-stream" aria-busy={!loaded}>
      <div className="stream-tabs">
        <span className="stream-tab" aria-current="page">
          {t("tasks.tabTodos", "Todos")}
          <span className="stream-count">{open.length}</span>
        </span>
        {locked && (
          <button type="button" className="stream-unlock" onClick={() => setDialogOpen(true)}>
            <svg viewBox="0 0 16 16" aria-hidden="true">
              <rect x="3.5" y="7" width="9" height="6.5" rx="1.5" />
              <path d="M5.5 7V5a2.5 2.5 0 014.8-1" />
            </svg>
            {t("tasks.unlock", "Unlock")}
          </button>
        )}
      </div>
      {loaded && open.length === 0 && (
        <p className="stream-empty">
          {t("tasks.emptyStream", "Nothing in the stream — add a todo above.")}
        </p>
      )}
      <TaskList className="task-list" todos={open} hasKey={hasKey} onToggle={toggle} />
      <TaskList
        className="task-list task-list-done"
        todos={recentlyDone}
        hasKey={hasKey}
        onToggle={toggle}
      />
      <EncryptionKeyDialog
        open={dialogOpen}
        mode={hasServerKey ? "unlock" : "setup"}
        onOpenChange={setDialogOpen}
        onSuccess={() => setDialogOpen(false)}
      />
    </section>
  );
}

function TaskList({
  className,
  todos,
  hasKey,
  onToggle,
}: {
  className: string;
  todos: Todo[];
  hasKey: boolean;
  onToggle: (todo: Todo, isCompleted: boolean) => void;
}) {
  const shown = useProgressiveCount(todos.length);
  if (todos.length === 0) return null;
  return (
    <ul className={className}>
      {todos.slice(0, shown).map((todo) => (
        <TaskRow
          key={String(todo.client_id ?? todo.id)}
          todo={todo}
          hasKey={hasKey}
          onToggle={onToggle}
        />
      ))}
    </ul>
  );
}
