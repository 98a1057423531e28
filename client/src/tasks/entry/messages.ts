// The texts task entry shows, as translation keys of the "common" namespace with their English
// defaults: `t(key, english)`.

export const ENTRY_MESSAGES = {
  /** Something escaped the whole parse; nothing was created. */
  parseError: ["tasks.entry.parseError", "Failed to parse todo"],
  /** A task created offline whose dates come later. */
  parseDeferred: [
    "tasks.entry.parseDeferred",
    "Date parsing will finish when you are back online.",
  ],
  mentionsUnresolved: [
    "tasks.entry.mentionsUnresolved",
    "Some @mentions could not be resolved — person not found or sharing not enabled",
  ],
  /** Shown, without time-out, while the language identifier's profiles are still loading. */
  preparing: ["tasks.entry.preparing", "Preparing Quorvel application…"],
} as const satisfies Record<string, readonly [string, string]>;
