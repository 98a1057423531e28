// Changing and deleting a log item. A change is shown at once in every cached list and detail
// and taken back when it fails; it is encrypted by how the item's privacy moves, stored with its
// outbox entry, and sent straight to the service when the item is not on this device.

import type { QueryClient } from "@tanstack/react-query";
import type { LogItem } from "@quorvel/domain";
import type { ApiRequest } from "../lib/api/api-request";
import type { JsonObject } from "../offline";
import { decryptLogItems, encryptedDetailPatch } from "../offline/encryption";
import { USER_REQUIRED } from "./create-log-item";
import { cachedLogItem, currentLogItemPrivacy, itemIn } from "./log-item-privacy";
import { isLogItemDetailKey, LOG_ITEMS_KEY, logItemDetailKey } from "./query-keys";

export const LOG_ITEM_NOT_FOUND = "Log item not found";

export interface LogItemChangeDeps {
  updateLogItem: (userId: number, id: number, patch: JsonObject) => Promise<{ log_item: LogItem }>;
  deleteLogItem: (userId: number, id: number) => Promise<void>;
  /** The device's time-zone fields, which a change sent straight to the service carries. */
  timezoneFields: () => JsonObject;
  /** For an item this device does not hold. */
  request: ApiRequest;
}

interface Session {
  key: string | null;
  salt: string | null;
}

const COUNTED = [["goals"], ["reports"]] as const;

/** The cached item with the changed fields in place (its id and hashtag chips stay). */
function changed(item: LogItem, changes: JsonObject): LogItem {
  const { id: _id, hashtags: _hashtags, ...fields } = changes;
  return { ...item, ...fields };
}

function withChange(data: unknown, id: number, changes: JsonObject): unknown {
  if (Array.isArray(data)) {
    return data.map((item: LogItem | null) => (item?.id === id ? changed(item, changes) : item));
  }
  const item = itemIn(data, id);
  if (!item) return data;
  return data && typeof data === "object" && "log_item" in data
    ? { ...data, log_item: changed(item, changes) }
    : changed(item, changes);
}

/** Stores the change on this device (or, for an item it does not hold, on the service). */
async function storeChange(
  deps: LogItemChangeDeps,
  userId: number,
  id: number,
  patch: JsonObject,
): Promise<LogItem> {
  try {
    return (await deps.updateLogItem(userId, id, patch)).log_item;
  } catch (error) {
    if (!(error instanceof Error) || error.message !== LOG_ITEM_NOT_FOUND) throw error;
  }
  const answer = await deps.request<{ log_item: LogItem }>(`/log-items/${id}`, {
    method: "PATCH",
    body: JSON.stringify({ ...deps.timezoneFields(), ...patch }),
  });
  return answer.log_item;
}

/**
 * Applies `changes` (plain field values, as the dialog built them) to the item. Throws "User is
 * required" without a user, and the encryption's refusal when the item would go private (or a
 * private one would change) without the passphrase; the cached lists are then as before.
 */
export async function updateLogItem(
  queryClient: QueryClient,
  deps: LogItemChangeDeps,
  request: { userId: number | null | undefined; id: number; changes: JsonObject; session: Session },
): Promise<LogItem> {
  const { userId, id, changes, session } = request;
  if (typeof userId !== "number") throw new Error(USER_REQUIRED);

  // Read before the optimistic change, which would already show the new privacy.
  const entries = queryClient.getQueriesData({ queryKey: [...LOG_ITEMS_KEY] });
  const current = { ...cachedLogItem(id, entries), privacy: currentLogItemPrivacy(id, entries) };

  await queryClient.cancelQueries({ queryKey: [...LOG_ITEMS_KEY] });
  const previous = queryClient.getQueriesData({ queryKey: [...LOG_ITEMS_KEY] });
  for (const [key, data] of previous) {
    queryClient.setQueryData(key, withChange(data, id, changes));
  }

  let shown: LogItem;
  try {
    const patch = await encryptedDetailPatch({
      kind: "log_item",
      patch: changes,
      current,
      passphrase: session.key,
      salt: session.salt,
    });
    const saved = await storeChange(deps, userId, id, patch);
    [shown] = (await decryptLogItems([saved], session.key, session.salt)) as [LogItem];
  } catch (error) {
    for (const [key, data] of previous) queryClient.setQueryData(key, data);
    throw error;
  }

  queryClient.setQueryData(logItemDetailKey(id), shown);
  await Promise.all([
    queryClient.invalidateQueries({
      predicate: ({ queryKey }) =>
        queryKey[0] === LOG_ITEMS_KEY[0] && !isLogItemDetailKey(queryKey),
    }),
    ...COUNTED.map((queryKey) => queryClient.invalidateQueries({ queryKey: [...queryKey] })),
  ]);
  return shown;
}

/** Deletes the item on this device (the outbox tells the service) and refreshes what counts it. */
export async function deleteLogItem(
  queryClient: QueryClient,
  deps: Pick<LogItemChangeDeps, "deleteLogItem">,
  request: { userId: number | null | undefined; id: number },
): Promise<void> {
  const { userId, id } = request;
  if (typeof userId !== "number") throw new Error(USER_REQUIRED);
  await deps.deleteLogItem(userId, id);
  await Promise.all(
    [LOG_ITEMS_KEY, ...COUNTED].map((queryKey) =>
      queryClient.invalidateQueries({ queryKey: [...queryKey] }),
    ),
  );
}
