// The words a goal definition is made of: condition types, periods, the effort categories tasks
// are filtered by, and the item types. The reader, the definition check and the editor share them.

export const CONDITION_TYPES: readonly string[] = [
  "items_finished",
  "items_created",
  "logs_created",
  "all_items_finished",
];

export const PERIOD_TYPES: readonly string[] = ["day", "week", "month", "year"];

export const GOAL_CATEGORIES: readonly string[] = [
  "phone_call",
  "message",
  "errand",
  "chore",
  "admin",
  "creative",
  "planning",
  "learning",
  "exercise",
  "entertainment",
  "work",
  "other",
];

export const ITEM_TYPES: readonly string[] = ["recurring", "today", "someday", "quorvel"];
