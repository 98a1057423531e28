export * from "./days.js";
export * from "./records.js";
export type * from "./recurrence/rule.js";
