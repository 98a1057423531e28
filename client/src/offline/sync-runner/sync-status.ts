// The sync status every screen may read. Outside the runner it is the device's report and
// nothing else: no counts, no user, and a refresh that does nothing.

import { platform } from "@platform";
import { createContext, useContext } from "react";
import type { SyncState } from "./sync-controller";

export interface SyncStatus extends SyncState {
  userId: number | null;
  /** Starts a sync run ("Sync now"). */
  refresh: () => void;
}

export const SyncStatusContext = createContext<SyncStatus | null>(null);

export function outsideRunnerStatus(): SyncStatus {
  return {
    online: platform.connectivity.online(),
    syncing: false,
    error: null,
    pendingCount: 0,
    conflictCount: 0,
    lastSyncAt: null,
    userId: null,
    refresh: () => {},
  };
}

export function useSyncStatus(): SyncStatus {
  return useContext(SyncStatusContext) ?? outsideRunnerStatus();
}
