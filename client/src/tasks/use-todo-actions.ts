// The task mutations of the home screen, bound to the signed-in user, the session passphrase, the
// local store and the toasts.

import { useQueryClient } from "@tanstack/react-query";
import { useCallback, useMemo } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { useCurrentUser } from "../lib/auth/current-user";
import { allocateLocalIdentity, createOfflineTodo, updateOfflineTodo } from "../offline";
import { encryptField, useEncryption } from "../offline/encryption";
import { createTodoInList, setCompletedInList, type TodoMutationDeps } from "./todo-mutations";
import type { Privacy, Todo } from "@quorvel/domain";

export function useTodoActions() {
  const queryClient = useQueryClient();
  const { t } = useTranslation("common");
  const userId = useCurrentUser().data?.id;
  const { key, salt } = useEncryption();

  const deps = useMemo<TodoMutationDeps>(
    () => ({
      createTodo: createOfflineTodo,
      updateTodo: updateOfflineTodo,
      newIdentity: allocateLocalIdentity,
      encrypt: encryptField,
      toastError: (message) => toast.error(message),
      toastSuccess: (message) => toast.success(message),
      createdMessage: t("tasks.created", "Todo created"),
    }),
    [t],
  );

  const createTodo = useCallback(
    (
      text: string,
      privacy: Privacy,
      parsed: Pick<Parameters<typeof createTodoInList>[2], "entry" | "onStored"> = {},
    ) =>
      createTodoInList(queryClient, deps, {
        userId,
        text,
        privacy,
        session: { key, salt },
        ...parsed,
      }),
    [queryClient, deps, userId, key, salt],
  );

  const setCompleted = useCallback(
    (todo: Todo, isCompleted: boolean) =>
      setCompletedInList(queryClient, deps, { userId, todo, isCompleted }),
    [queryClient, deps, userId],
  );

  return { createTodo, setCompleted };
}
