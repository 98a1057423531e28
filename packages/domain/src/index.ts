export * from "./days.js";
export * from "./records.js";
export type * from "./recurrence/rule.js";
export * from "./task-list/index.js";
