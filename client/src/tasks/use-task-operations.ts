// The task operations bound to the signed-in user, the local store, the service, the session
// passphrase and the toasts; and the checkbox rule: ticking a recurring template completes today's
// occurrence, unticking an instance deletes it, anything else is completed or re-opened.

import type { Todo, TodoLists } from "@quorvel/domain";
import { localDayOf } from "@quorvel/domain";
import { useQueryClient } from "@tanstack/react-query";
import { useCallback, useMemo } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { apiRequest } from "../lib/api";
import { useCurrentUser } from "../lib/auth/current-user";
import { deleteOfflineTodo, purgeLocalTodo, pushAndPull, updateOfflineTodo } from "../offline";
import { DEFAULT_HASHTAG_COLOR } from "../offline/normalize";
import { decryptTodoLists, decryptTodoTree, useEncryption } from "../offline/encryption";
import type { KnownNames } from "./list-fields";
import { TODOS_KEY } from "./query-keys";
import {
  deleteInstance,
  deleteTask,
  finishOccurrence,
  reorderTasks,
  setDropped,
  updateFields,
  type TaskOperationDeps,
} from "./task-operations";
import { useTodoActions } from "./use-todo-actions";

/** Colours and names the cached list already knows, for cards changed before the store answers. */
export function knownNamesIn(lists: TodoLists | undefined): KnownNames {
  const hashtagColors = new Map<string, string>();
  const displayNames = new Map<number, string>();
  const visit = (todo: Todo) => {
    for (const tag of todo.hashtags ?? []) {
      if (tag.color !== DEFAULT_HASHTAG_COLOR) hashtagColors.set(tag.name.toLowerCase(), tag.color);
    }
    for (const mention of todo.mentions ?? []) displayNames.set(mention.id, mention.display_name);
    for (const subtask of todo.subtasks ?? []) visit(subtask);
  };
  for (const todo of [...(lists?.active ?? []), ...(lists?.completed ?? [])]) visit(todo);
  return { hashtagColors, displayNames };
}

export function useTaskOperations() {
  const queryClient = useQueryClient();
  const { t } = useTranslation("common");
  const userId = useCurrentUser().data?.id;
  const { key, salt } = useEncryption();
  const { setCompleted } = useTodoActions();

  const deps = useMemo<TaskOperationDeps>(
    () => ({
      updateTodo: updateOfflineTodo,
      deleteTodo: deleteOfflineTodo,
      purgeTodo: purgeLocalTodo,
      syncPass: pushAndPull,
      request: (path, init) => apiRequest(path, init),
      decryptLists: (lists) => decryptTodoLists(lists, key, salt),
      decryptTodo: (todo) =>
        key && salt ? decryptTodoTree(todo, key, salt) : Promise.resolve(todo),
      knownNames: () => knownNamesIn(queryClient.getQueryData<TodoLists>(TODOS_KEY)),
      toastError: (message) => toast.error(message),
      toastSuccess: (message) => toast.success(message),
      t: (textKey, english, values) => t(textKey, { defaultValue: english, ...values }),
    }),
    [queryClient, key, salt, t],
  );

  const toggle = useCallback(
    (todo: Todo, isCompleted: boolean) => {
      if (isCompleted && todo.recurrence && !todo.is_recurring_instance) {
        const localDate = localDayOf(new Date());
        return finishOccurrence(queryClient, deps, { userId, template: todo, localDate });
      }
      if (!isCompleted && todo.is_recurring_instance) {
        return deleteInstance(queryClient, deps, userId, todo);
      }
      return setCompleted(todo, isCompleted);
    },
    [queryClient, deps, userId, setCompleted],
  );

  return useMemo(
    () => ({
      toggle,
      setDropped: (todo: Todo, isDropped: boolean) =>
        setDropped(queryClient, deps, userId, todo, isDropped),
      update: (id: number, patch: Record<string, unknown>) =>
        updateFields(queryClient, deps, userId, id, patch),
      remove: (id: number) => deleteTask(queryClient, deps, userId, id),
      reorder: (todoIds: number[]) => reorderTasks(queryClient, deps, userId, todoIds),
      dismiss: (template: Todo) =>
        finishOccurrence(queryClient, deps, {
          userId,
          template,
          localDate: localDayOf(new Date()),
          dismiss: true,
        }),
    }),
    [toggle, queryClient, deps, userId],
  );
}
