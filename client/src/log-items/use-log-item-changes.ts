// The change and delete operations of log items, bound to the signed-in user, the session
// passphrase and the service.

import { useQueryClient } from "@tanstack/react-query";
import { useCallback } from "react";
import { useCurrentUser } from "../lib/auth/current-user";
import { apiRequest } from "../lib/api";
import {
  deleteOfflineLogItem,
  timezoneFields,
  updateOfflineLogItem,
  type JsonObject,
} from "../offline";
import { useEncryption } from "../offline/encryption";
import { deleteLogItem, updateLogItem, type LogItemChangeDeps } from "./change-log-item";

const deps: LogItemChangeDeps = {
  updateLogItem: updateOfflineLogItem,
  deleteLogItem: deleteOfflineLogItem,
  timezoneFields,
  request: apiRequest,
};

/** Changes a log item; rejects with the reason (the lists are then as before). */
export function useUpdateLogItem() {
  const queryClient = useQueryClient();
  const userId = useCurrentUser().data?.id;
  const { key, salt } = useEncryption();
  return useCallback(
    (id: number, changes: JsonObject) =>
      updateLogItem(queryClient, deps, { userId, id, changes, session: { key, salt } }),
    [queryClient, userId, key, salt],
  );
}

/** Deletes a log item; rejects with the reason. */
export function useDeleteLogItem() {
  const queryClient = useQueryClient();
  const userId = useCurrentUser().data?.id;
  return useCallback(
    (id: number) => deleteLogItem(queryClient, deps, { userId, id }),
    [queryClient, userId],
  );
}
