// The log-item hooks of the screens: today's and the recent items from the local store
// (decrypted with the session passphrase), one item from the service, and the create operation
// bound to the signed-in user.

import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useCallback } from "react";
import { localDayOf, type LogItem } from "@quorvel/domain";
import { useCurrentUser } from "../lib/auth/current-user";
import { createOfflineLogItem, readOfflineLogItemsForDate } from "../offline";
import { decryptLogItems, encryptTitleAndDescription, useEncryption } from "../offline/encryption";
import { apiRequest } from "../lib/api";
import { createLogItem, type LogItemCreation } from "./create-log-item";
import { fetchLogItemDetail, readRecentLogItems } from "./log-item-queries";
import { dayLogItemsKey, logItemDetailKey, RECENT_LOG_ITEMS_KEY } from "./query-keys";

/** The user's log items of a day, decrypted when the passphrase is at hand; none without a user. */
export async function readDayLogItems(
  userId: number | null,
  day: string,
  key: string | null,
  salt: string | null,
): Promise<LogItem[]> {
  if (typeof userId !== "number") return [];
  const { log_items } = await readOfflineLogItemsForDate(userId, day);
  return decryptLogItems(log_items, key, salt);
}

/** Today's log items, read under ["log-items", <today>]; `now` names the day (a screen that
 * follows the clock passes its own). */
export function useTodayLogItems(now: Date = new Date()) {
  const userId = useCurrentUser().data?.id ?? null;
  const { key, salt } = useEncryption();
  const today = localDayOf(now);
  return useQuery({
    queryKey: dayLogItemsKey(today),
    queryFn: () => readDayLogItems(userId, today, key, salt),
  });
}

/** The last 90 days of log items, read under ["log-items","recent"] while `enabled`. */
export function useRecentLogItems(enabled = true) {
  const userId = useCurrentUser().data?.id ?? null;
  const { key, salt } = useEncryption();
  return useQuery({
    queryKey: RECENT_LOG_ITEMS_KEY,
    queryFn: () => readRecentLogItems(userId, key, salt),
    enabled,
  });
}

/** One log item from the service, under ["log-items","detail",<id>], while `enabled`. */
export function useLogItemDetail(id: number, enabled = true) {
  const queryClient = useQueryClient();
  const { key, salt } = useEncryption();
  return useQuery({
    queryKey: logItemDetailKey(id),
    queryFn: () => fetchLogItemDetail(queryClient, apiRequest, id, { key, salt }),
    enabled,
  });
}

/** Creates a log item for the signed-in user; rejects with the reason when it cannot. */
export function useCreateLogItem() {
  const queryClient = useQueryClient();
  const userId = useCurrentUser().data?.id;
  const { key, salt } = useEncryption();
  return useCallback(
    (input: LogItemCreation) =>
      createLogItem(
        queryClient,
        { createLogItem: createOfflineLogItem, encryptTexts: encryptTitleAndDescription },
        { userId, input, session: { key, salt } },
      ),
    [queryClient, userId, key, salt],
  );
}
