// The query keys of log items. Every one starts with "log-items", so invalidating ["log-items"]
// refreshes today's list, the recent list and the details alike.

export const LOG_ITEMS_KEY = ["log-items"] as const;

/** Today's log items: ["log-items", <local day yyyy-MM-dd>]. */
export const dayLogItemsKey = (day: string) => [...LOG_ITEMS_KEY, day] as const;
