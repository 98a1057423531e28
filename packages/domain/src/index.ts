export * from "./days.js";
export * from "./records.js";
export type * from "./recurrence/rule.js";
export * from "./recurrence/api.js";
export {
  describeRecurrence,
  describeRecurrenceInEnglish,
  formatMessage,
  type MessageDescriptor,
  type MessageValue,
} from "./recurrence/describe.js";
export * from "./task-list/index.js";
export * from "./goals/index.js";
