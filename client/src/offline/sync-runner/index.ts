// The sync runner, the sync status and its display, offline-first reads and the offline field
// mappings of settings forms.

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
export { SyncBadge } from "./SyncBadge";
export { SyncPanel } from "./SyncPanel";
export { toOfflineEmailPreferences, toOfflinePrivacyPreferences } from "./field-mappings";
export { useHashtagSuggestions, useShareableFriends } from "./suggestion-queries";
