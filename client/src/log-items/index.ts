// Log items: today's list and the create operation the quick-add line uses in Log mode.

export { dayLogItemsKey, LOG_ITEMS_KEY } from "./query-keys";
export {
  createLogItem,
  LOG_ITEM_CREATE_FAILED,
  type LogItemCreation,
  type LogItemCreateDeps,
} from "./create-log-item";
export { readDayLogItems, useCreateLogItem, useTodayLogItems } from "./use-log-items";
