// Settling a field conflict with the service's value or the device's, and the counts the sync
// status shows.

import { nowIso } from "./clock";
import { ensureOfflineDatabase, offlineDb } from "./database";
import { raiseOutboxChanged } from "./events";
import { outboxEntry, rowChange } from "./outbox-entry";
import { applyProfilePatch } from "./profile-patch";
import { profileView, writeCachedUser } from "./server-records";
import type { SyncConflict } from "./types";

export async function resolveConflict(
  conflict: SyncConflict,
  choice: "server" | "local",
): Promise<void> {
  await ensureOfflineDatabase();
  const { userId, field } = conflict;
  const value = choice === "server" ? conflict.serverValue : conflict.localValue;
  if (conflict.entityType === "user_profile") {
    const stores = [
      offlineDb().userProfiles,
      offlineDb().meta,
      offlineDb().knownProfiles,
      offlineDb().conflicts,
    ];
    await offlineDb().transaction("rw", [...stores, offlineDb().outbox], async () => {
      const row = await offlineDb().userProfiles.get(userId);
      if (row) {
        const remaining = row.pendingFields.filter((name) => name !== field);
        const data = applyProfilePatch(row.data, { [field]: value });
        const now = nowIso();
        const next =
          choice === "server"
            ? {
                ...row,
                data,
                pendingFields: remaining,
                syncStatus: remaining.length === 0 ? ("synced" as const) : row.syncStatus,
                cachedAt: now,
              }
            : {
                ...row,
                data,
                pendingFields: [...remaining, field],
                syncStatus: "pending" as const,
                cachedAt: now,
              };
        if (choice === "local") {
          await offlineDb().outbox.add(
            outboxEntry(userId, "user_profile", "update", {
              entityClientId: conflict.entityClientId,
              serverId: conflict.serverId,
              baseRevision: row.revision,
              baseSnapshot: row.lastSyncedSnapshot,
              patch: { [field]: value },
            }),
          );
        }
        await offlineDb().userProfiles.put(next);
        await writeCachedUser(profileView(next), now);
      }
      await offlineDb().conflicts.delete(conflict.id);
    });
    if (choice === "local") raiseOutboxChanged(userId);
    return;
  }
  const table = conflict.entityType === "todo" ? offlineDb().todos : offlineDb().logItems;
  let queued = false;
  await offlineDb().transaction(
    "rw",
    table,
    offlineDb().outbox,
    offlineDb().conflicts,
    async () => {
      const row = await table.get([userId, conflict.entityClientId]);
      if (row) {
        const remaining = row.pendingFields.filter((name) => name !== field);
        const pendingFields = choice === "local" ? [...remaining, field] : remaining;
        const syncStatus =
          choice === "local" ? "pending" : remaining.length === 0 ? "synced" : row.syncStatus;
        if (choice === "local") {
          await offlineDb().outbox.add({
            ...rowChange(row, conflict.entityType, "update", { [field]: value }),
            serverId: conflict.serverId,
          });
          queued = true;
        }
        await table.put({
          ...row,
          data: { ...row.data, [field]: value, syncStatus, pendingFields },
          syncStatus,
          pendingFields,
        });
      }
      await offlineDb().conflicts.delete(conflict.id);
    },
  );
  if (queued) raiseOutboxChanged(userId);
}

export async function countPendingOperations(userId: number): Promise<number> {
  await ensureOfflineDatabase();
  return offlineDb()
    .outbox.where("userId")
    .equals(userId)
    .filter((entry) => entry.status === "pending" || entry.status === "failed")
    .count();
}

export async function listConflicts(userId: number): Promise<SyncConflict[]> {
  await ensureOfflineDatabase();
  return offlineDb().conflicts.where("userId").equals(userId).toArray();
}

export async function countConflicts(userId: number): Promise<number> {
  await ensureOfflineDatabase();
  return offlineDb().conflicts.where("userId").equals(userId).count();
}

export async function readLastSyncAt(userId: number): Promise<string | null> {
  await ensureOfflineDatabase();
  return (await offlineDb().syncState.get(userId))?.lastSyncAt ?? null;
}
