// Log items: today's and the recent list, one item from the service, create, change and delete,
// and the details dialog the home screen opens.

export {
  dayLogItemsKey,
  LOG_ITEMS_KEY,
  logItemDetailKey,
  RECENT_LOG_ITEMS_KEY,
} from "./query-keys";
export {
  createLogItem,
  LOG_ITEM_CREATE_FAILED,
  type LogItemCreation,
  type LogItemCreateDeps,
} from "./create-log-item";
export {
  deleteLogItem,
  LOG_ITEM_NOT_FOUND,
  updateLogItem,
  type LogItemChangeDeps,
} from "./change-log-item";
export { LOG_ITEM_ID_REQUIRED } from "./log-item-queries";
export {
  readDayLogItems,
  useCreateLogItem,
  useLogItemDetail,
  useRecentLogItems,
  useTodayLogItems,
} from "./use-log-items";
export { useDeleteLogItem, useUpdateLogItem } from "./use-log-item-changes";
export { useLogItemOpening } from "./OpenLogItemDialog";
