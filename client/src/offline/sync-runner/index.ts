// The sync runner and the sync status, offline-first reads and the offline field mappings of
// settings forms. The status's display (badge, panel) is in components/sync/.

export { SyncRunner, SYNC_INTERVAL_MS, type SyncRunnerProps } from "./SyncRunner";
export { useSyncStatus, type SyncStatus } from "./sync-status";
export type { SyncIssue } from "./sync-issue";
export { isNetworkLikeFailure, isOfflineError } from "../../lib/api/network-failure";
export {
  offlineFirstQuery,
  useOfflineFirstQuery,
  type OfflineFirstOptions,
  type SavedCopy,
  type UserKey,
} from "./offline-first-query";
export { mergeOnlineAndCached, type MergedQueryState } from "../../lib/merge-queries";
export { toOfflineEmailPreferences, toOfflinePrivacyPreferences } from "./field-mappings";
export { useHashtagSuggestions, useShareableFriends } from "./suggestion-queries";
