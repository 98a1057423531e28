// The editor's labels as translation keys with their English texts.

import type { ConditionType, FilterField, PeriodType } from "@quorvel/domain";
import type { Text } from "../mutations";

export const CONDITION_TYPE_TEXT: Record<ConditionType, Text> = {
  items_finished: ["goals.editor.type.itemsFinished", "Finish items"],
  all_items_finished: ["goals.editor.type.allItemsFinished", "Finish all items"],
  items_created: ["goals.editor.type.itemsCreated", "Create items"],
  logs_created: ["goals.editor.type.logsCreated", "Add logs"],
};

export const PERIOD_TEXT: Record<PeriodType, Text> = {
  day: ["goals.editor.period.day", "day(s)"],
  week: ["goals.editor.period.week", "week(s)"],
  month: ["goals.editor.period.month", "month(s)"],
  year: ["goals.editor.period.year", "year"],
};

export function filterFieldText(field: FilterField, type: ConditionType): Text {
  switch (field) {
    case "hashtags":
      return ["goals.editor.field.hashtags", "Hashtags"];
    case "effort_category":
      return ["goals.editor.field.category", "Category"];
    case "finished_on_time":
      return ["goals.editor.field.onTime", "Finished on time"];
    case "contains_word":
      return ["goals.editor.field.word", "Contains word"];
    case "item_type":
      return ["goals.editor.field.itemType", "Item type"];
    case "duration_minutes":
      return type === "logs_created"
        ? ["goals.editor.field.timeSpent", "Time spent"]
        : ["goals.editor.field.estimate", "Time estimate"];
    case "created_at":
      return ["goals.editor.field.createdAt", "Created at (hour)"];
    case "completed_at":
      return ["goals.editor.field.completedAt", "Completed at (hour)"];
  }
}

export const OPERATOR_TEXT: Record<string, Text> = {
  contains_any: ["goals.editor.op.containsAny", "contains any"],
  contains_all: ["goals.editor.op.containsAll", "contains all"],
  "eq:effort_category": ["goals.editor.op.equals", "equals"],
  "eq:finished_on_time": ["goals.editor.op.is", "is"],
  "eq:item_type": ["goals.editor.op.is", "is"],
  "eq:contains_word": ["goals.editor.op.contains", "contains"],
  "gte:duration_minutes": ["goals.editor.op.gte", "≥"],
  "lte:duration_minutes": ["goals.editor.op.lte", "≤"],
  "between:duration_minutes": ["goals.editor.op.between", "between"],
  gte: ["goals.editor.op.afterHour", "after hour"],
  lte: ["goals.editor.op.beforeHour", "before hour"],
  between: ["goals.editor.op.betweenHours", "between hours"],
};

export const operatorText = (operator: string, field: FilterField): Text =>
  OPERATOR_TEXT[`${operator}:${field}`] ??
  OPERATOR_TEXT[operator] ?? [`goals.editor.op.other`, operator];

export const ITEM_TYPE_TEXT: [string, Text][] = [
  ["recurring", ["goals.editor.itemType.recurring", "Recurring"]],
  ["today", ["goals.editor.itemType.today", "Today"]],
  ["someday", ["goals.editor.itemType.someday", "Someday"]],
  ["quorvel", ["goals.editor.itemType.quorvel", "Quorvel"]],
];

export const GROUP_COLOURS = ["slate", "sky", "emerald", "amber", "violet"];
