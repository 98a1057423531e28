// A log item as the screens hold it before a change: looked up in the cached lists first, then
// in the detail. Its privacy (else "normal") decides how the change is encrypted.

import type { LogItem } from "@quorvel/domain";
import { isLogItemDetailKey } from "./query-keys";

export type CachedEntry = readonly [queryKey: readonly unknown[], data: unknown];

/** The item of this id in a cached list or detail. */
export function itemIn(data: unknown, id: number): LogItem | undefined {
  if (Array.isArray(data)) {
    return data.find((item: LogItem | null) => item?.id === id) as LogItem | undefined;
  }
  if (data && typeof data === "object") {
    // A detail holds the item itself, or the service's answer around it.
    const item = "log_item" in data ? (data as { log_item: unknown }).log_item : data;
    if (item && typeof item === "object" && (item as LogItem).id === id) return item as LogItem;
  }
  return undefined;
}

/**
 * The item as cached, lists before details. `entries` are the cached log item queries, as
 * `queryClient.getQueriesData({ queryKey: ["log-items"] })` gives them.
 */
export function cachedLogItem(id: number, entries: readonly CachedEntry[]): LogItem | undefined {
  const lists = entries.filter(([key]) => !isLogItemDetailKey(key));
  const details = entries.filter(([key]) => isLogItemDetailKey(key));
  for (const [, data] of [...lists, ...details]) {
    const item = itemIn(data, id);
    if (item) return item;
  }
  return undefined;
}

export function currentLogItemPrivacy(id: number, entries: readonly CachedEntry[]): string {
  const privacy = cachedLogItem(id, entries)?.privacy;
  return typeof privacy === "string" && privacy !== "" ? privacy : "normal";
}
