// The privacy a log item has before an update, read from what the screens hold: the lists first,
// then the detail, else "normal".

import type { LogItem } from "@quorvel/domain";

type CachedEntry = readonly [queryKey: readonly unknown[], data: unknown];

const isDetailKey = (key: readonly unknown[]) => key[0] === "log-items" && key[1] === "detail";

function itemIn(data: unknown, id: number): LogItem | undefined {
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
 * `entries` are the cached log item queries, as `queryClient.getQueriesData({ queryKey:
 * ["log-items"] })` gives them.
 */
export function currentLogItemPrivacy(id: number, entries: readonly CachedEntry[]): string {
  const lists = entries.filter(([key]) => !isDetailKey(key));
  const details = entries.filter(([key]) => isDetailKey(key));
  for (const [, data] of [...lists, ...details]) {
    const item = itemIn(data, id);
    if (item)
      return typeof item.privacy === "string" && item.privacy !== "" ? item.privacy : "normal";
  }
  return "normal";
}
