// The subtask operations bound to the signed-in user, the session passphrase, the service, the
// sync pass and the toasts.

import { useQueryClient } from "@tanstack/react-query";
import type { Todo } from "@quorvel/domain";
import { useMemo } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { apiRequest } from "../lib/api";
import { useCurrentUser } from "../lib/auth/current-user";
import { pushAndPull } from "../offline";
import { encryptField, useEncryption } from "../offline/encryption";
import { platform } from "@platform";
import { createSubtask, reorderSubtasks, type SubtaskOperationDeps } from "./subtask-operations";

export function useSubtaskOperations() {
  const queryClient = useQueryClient();
  const { t } = useTranslation("common");
  const userId = useCurrentUser().data?.id;
  const { key, salt } = useEncryption();

  return useMemo(() => {
    const deps: SubtaskOperationDeps = {
      request: (path, init) => apiRequest(path, init),
      encrypt: encryptField,
      syncPass: pushAndPull,
      online: () => platform.connectivity.online(),
      toastError: (message) => toast.error(message),
      toastInfo: (message) => toast.info(message),
      t: (textKey, english, values) => t(textKey, { defaultValue: english, ...values }),
    };
    return {
      create: (parent: Todo, text: string) =>
        createSubtask(queryClient, deps, { userId, parent, text, session: { key, salt } }),
      reorder: (parentId: number, subtaskIds: number[]) =>
        reorderSubtasks(queryClient, deps, { userId, parentId, subtaskIds }),
    };
  }, [queryClient, t, userId, key, salt]);
}
