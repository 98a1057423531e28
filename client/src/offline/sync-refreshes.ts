// What a sync makes stale. The offline layer knows no feature's queries: each feature registers
// the keys of its lists at start-up (app/sync-refreshes.ts), and the sync runner, the
// notification socket and the encryption state read them here.

import type { QueryKey } from "@tanstack/react-query";

export interface SyncRefreshes {
  /** Read again after every run that reached the service, one after the other, in the order
   * they were registered. */
  afterSync?: readonly QueryKey[];
  /** Read again when the service's live notification of a type arrives. */
  onNotification?: Readonly<Record<string, readonly QueryKey[]>>;
  /** Notifications that mean the store is behind the service: they start a sync run, which
   * reads the lists of `afterSync` again once its pull is stored. */
  pullOn?: readonly string[];
  /** Lists that hold decrypted texts: read again when the passphrase comes or goes. */
  decrypted?: readonly QueryKey[];
}

const afterSync: QueryKey[] = [];
const onNotification = new Map<string, QueryKey[]>();
const decrypted: QueryKey[] = [];
const pulling = new Set<string>();

/** Adds the keys not in the list yet, so that registering twice changes nothing. */
function addNew(list: QueryKey[], keys: readonly QueryKey[] = []): void {
  for (const key of keys) {
    const text = JSON.stringify(key);
    if (!list.some((known) => JSON.stringify(known) === text)) list.push(key);
  }
}

export function registerSyncRefreshes(refreshes: SyncRefreshes): void {
  addNew(afterSync, refreshes.afterSync);
  addNew(decrypted, refreshes.decrypted);
  for (const type of refreshes.pullOn ?? []) pulling.add(type);
  for (const [type, keys] of Object.entries(refreshes.onNotification ?? {})) {
    const list = onNotification.get(type) ?? [];
    addNew(list, keys);
    onNotification.set(type, list);
  }
}

export const refreshedAfterSync = (): readonly QueryKey[] => afterSync;

export const refreshedOnNotification = (type: string): readonly QueryKey[] =>
  onNotification.get(type) ?? [];

export const pullsOnNotification = (type: string): boolean => pulling.has(type);

export const decryptedLists = (): readonly QueryKey[] => decrypted;
