// The goal queries' keys, built here only. Everything begins with "goals", so invalidating
// ["goals"] refreshes every goal list (a task or log item change does exactly that).

export const GOALS_KEY = ["goals"] as const;
export const SELECTED_GOALS_KEY = ["goals", "selected"] as const;
export const ARCHIVED_GOALS_KEY = ["goals", "archived"] as const;
export const PUBLIC_GOALS_KEY = ["goals", "marketplace"] as const;

export const goalKey = (id: number) => ["goals", id] as const;
export const missingItemsKey = (id: number) => ["goals", id, "missing"] as const;
