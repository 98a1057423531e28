// The query keys of log items. Every one starts with "log-items", so invalidating ["log-items"]
// refreshes today's list, the recent list and the details alike.

export const LOG_ITEMS_KEY = ["log-items"] as const;

/** Today's log items: ["log-items", <local day yyyy-MM-dd>]. */
export const dayLogItemsKey = (day: string) => [...LOG_ITEMS_KEY, day] as const;

/** The last 90 days of log items. */
export const RECENT_LOG_ITEMS_KEY = [...LOG_ITEMS_KEY, "recent"] as const;

/** One log item as the service holds it (with the device's unsent changes preferred). */
export const logItemDetailKey = (id: number) => [...LOG_ITEMS_KEY, "detail", id] as const;

/** Whether a cached log item query is a detail rather than a list. */
export const isLogItemDetailKey = (key: readonly unknown[]) =>
  key[0] === LOG_ITEMS_KEY[0] && key[1] === "detail";
