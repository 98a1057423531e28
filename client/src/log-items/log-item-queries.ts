// The log item reads: the last 90 days from the local store, and one item from the service. A
// detail prefers the version the screens hold when that one has changes the service has not had
// yet, so an item edited offline opens with the edits rather than the service's older copy.

import type { QueryClient } from "@tanstack/react-query";
import type { LogItem } from "@quorvel/domain";
import type { ApiRequest } from "../lib/api/api-request";
import { readRecentOfflineLogItems } from "../offline";
import { decryptLogItems } from "../offline/encryption";
import { itemIn } from "./log-item-privacy";
import { isLogItemDetailKey, LOG_ITEMS_KEY, logItemDetailKey } from "./query-keys";

export const LOG_ITEM_ID_REQUIRED = "Log item id is required";
const RECENT_DAYS = 90;

/** The user's log items of the last 90 days, newest first, decrypted when the passphrase is at
 * hand; none without a user. */
export async function readRecentLogItems(
  userId: number | null,
  key: string | null,
  salt: string | null,
): Promise<LogItem[]> {
  if (typeof userId !== "number") return [];
  const { log_items } = await readRecentOfflineLogItems(userId, RECENT_DAYS);
  return decryptLogItems(log_items, key, salt);
}

/** Whether the device holds changes of this version that the service has not confirmed. */
export function hasUnsentChanges(item: LogItem): boolean {
  return (
    item.syncStatus === "pending" ||
    item.syncStatus === "conflict" ||
    (Array.isArray(item.pendingFields) && item.pendingFields.length > 0)
  );
}

/** A cached version of the item with unsent changes: the detail's first, then any list's. */
export function unsentCachedVersion(queryClient: QueryClient, id: number): LogItem | undefined {
  const entries = queryClient.getQueriesData({ queryKey: [...LOG_ITEMS_KEY] });
  const details = entries.filter(([key]) => isLogItemDetailKey(key));
  const lists = entries.filter(([key]) => !isLogItemDetailKey(key));
  for (const [, data] of [...details, ...lists]) {
    const item = itemIn(data, id);
    if (item && hasUnsentChanges(item)) return item;
  }
  return undefined;
}

/** GET "/log-items/<id>", decrypted, unless the screens hold a version with unsent changes. */
export async function fetchLogItemDetail(
  queryClient: QueryClient,
  request: ApiRequest,
  id: unknown,
  session: { key: string | null; salt: string | null },
): Promise<LogItem> {
  if (typeof id !== "number" || !Number.isFinite(id)) throw new Error(LOG_ITEM_ID_REQUIRED);
  const { log_item } = await request<{ log_item: LogItem }>(`/log-items/${id}`);
  const [fetched] = await decryptLogItems([log_item], session.key, session.salt);
  return unsentCachedVersion(queryClient, id) ?? (fetched as LogItem);
}

export { logItemDetailKey };
