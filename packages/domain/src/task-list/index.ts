export * from "./assemble.js";
export * from "./day-rows.js";
export * from "./filters.js";
export * from "./new-position.js";
export * from "./orders.js";
export type { RecurrenceRules } from "./predicates.js";
export * from "./sections.js";
export { isRecurring, type TaskLists, type TaskRecord } from "./task.js";
