export type * from "./types.js";
export { createEvaluationContext, evaluateGoals, type EvaluationContext } from "./evaluate.js";
export { computeMissingItems } from "./missing.js";
export { goalDisplayKind, goalEndDate, singleCondition, type SingleCondition } from "./display.js";
export { formatNextHint } from "./hints.js";
export { periodWindow, weekStartOf, type DayWindow } from "./windows.js";
export { MAX_CONDITIONS } from "./read.js";
export * from "./views.js";
export * from "./strip-order.js";
