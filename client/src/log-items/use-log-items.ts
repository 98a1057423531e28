// The log-item hooks of the home screen: today's items from the local store (decrypted with the
// session passphrase) and the create operation bound to the signed-in user.

import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useCallback } from "react";
import { localDayOf, type LogItem } from "@quorvel/domain";
import { useCurrentUser } from "../lib/auth/current-user";
import { createOfflineLogItem, readOfflineLogItemsForDate } from "../offline";
import { decryptLogItems, encryptTitleAndDescription, useEncryption } from "../offline/encryption";
import { createLogItem, type LogItemCreation } from "./create-log-item";
import { dayLogItemsKey } from "./query-keys";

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
