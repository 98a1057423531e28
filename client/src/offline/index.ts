// The offline data layer: the local store, the downloads from the service and the outbox.

export { OfflineRepositoryError } from "./repository-error";
export { ensureOfflineDatabase, inspectOfflineDatabase, type OfflineDiagnostics } from "./database";
export { allocateLocalIdentity, type LocalIdentity } from "./identity";
export { logItemFromRow, todoFromRow } from "./normalize";
export {
  readOfflineLogItemsForDate,
  readOfflineTodoLists,
  readOfflineWorkItems,
  readRecentOfflineLogItems,
} from "./reads";
export {
  saveCurrentUser,
  forgetCachedCurrentUser,
  saveServerProfile,
  readCachedCurrentUser,
  readCachedPreferences,
  saveServerLogItem,
  saveServerTodo,
} from "./server-records";
export * from "./snapshot-caches";
export {
  createOfflineLogItem,
  createOfflineTodo,
  deleteOfflineLogItem,
  deleteOfflineTodo,
  purgeLocalTodo,
  setOfflineReaderPosition,
  timezoneFields,
  updateOfflineLogItem,
  updateOfflineTodo,
} from "./repository";
export { updateOfflinePreferences, updateOfflineProfile } from "./profile-repository";
export { applyProfilePatch } from "./profile-patch";
export { rebaseOutbox } from "./rebase-outbox";
export { applyPushResult, pushOutbox, recordConflicts } from "./push";
export { bootstrapOfflineCache, pullChanges } from "./pull";
export { onFirstRows, type FirstRowsEvent } from "./first-rows";
export { pushAndPull } from "./sync-pass";
export {
  countConflicts,
  countPendingOperations,
  listConflicts,
  readLastSyncAt,
  resolveConflict,
} from "./conflicts";
export { discardFailedOperation, listFailedOperations, retryFailedOperation } from "./failed";
export { FAILED_SHARES_EVENT, OUTBOX_CHANGED_EVENT } from "./events";
export { setSyncRequest } from "./sync-request";
export type * from "./types";
