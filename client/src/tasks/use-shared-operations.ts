// The operations on tasks shared with the user, bound to the service, the device's network, the
// names the own list knows and the toasts.

import { platform } from "@platform";
import type { Todo, TodoLists } from "@quorvel/domain";
import { useQueryClient } from "@tanstack/react-query";
import { useMemo } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { apiRequest } from "../lib/api";
import { useCurrentUser } from "../lib/auth/current-user";
import { raiseFailedShares } from "../offline/events";
import { TODOS_KEY } from "./query-keys";
import {
  createSharedSubtask,
  setSharedCompleted,
  setSharedDropped,
  updateSharedFields,
  type SharedOperationDeps,
} from "./shared-operations";
import { knownNamesIn } from "./use-task-operations";

export function useSharedOperations() {
  const queryClient = useQueryClient();
  const { t } = useTranslation("common");
  const userId = useCurrentUser().data?.id ?? null;

  const deps = useMemo<SharedOperationDeps>(
    () => ({
      request: (path, init) => apiRequest(path, init),
      online: () => platform.connectivity.online(),
      knownNames: () => knownNamesIn(queryClient.getQueryData<TodoLists>(TODOS_KEY)),
      failedShares: (names) => {
        if (userId !== null) raiseFailedShares(userId, names);
      },
      toastError: (message) => toast.error(message),
      t: (textKey, english, values) => t(textKey, { defaultValue: english, ...values }),
    }),
    [queryClient, t, userId],
  );

  return useMemo(
    () => ({
      setCompleted: (todo: Todo, isCompleted: boolean) =>
        setSharedCompleted(queryClient, deps, todo, isCompleted),
      setDropped: (todo: Todo, isDropped: boolean) =>
        setSharedDropped(queryClient, deps, todo, isDropped),
      /** Saves fields of a shared task or subtask (the details dialog's save). */
      updateShared: (todo: Todo, patch: Record<string, unknown>) =>
        updateSharedFields(queryClient, deps, todo, patch),
      createSubtask: (parent: Todo, title: string) =>
        createSharedSubtask(queryClient, deps, parent, title),
    }),
    [queryClient, deps],
  );
}
