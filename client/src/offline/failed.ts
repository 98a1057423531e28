// Operations the service refused are set aside as failed, so one bad change does not hold up the
// outbox. The sync panel lists them; the user retries one (sent again with the next push) or
// discards it (the device goes back to what the service last confirmed for those fields).

import { ensureOfflineDatabase, offlineDb } from "./database";
import { raiseOutboxChanged } from "./events";
import { applyProfilePatch, profileFieldValue } from "./profile-patch";
import { queuedFields, recordKey } from "./queued-fields";
import type { JsonObject, LocalEntityRow, OutboxEntry } from "./types";

export async function markFailed(operationId: string, message: string): Promise<void> {
  const entry = await offlineDb().outbox.get(operationId);
  if (entry) await offlineDb().outbox.put({ ...entry, status: "failed", lastError: message });
}

export async function listFailedOperations(userId: number): Promise<OutboxEntry[]> {
  await ensureOfflineDatabase();
  const entries = await offlineDb().outbox.where("userId").equals(userId).toArray();
  return entries
    .filter((entry) => entry.status === "failed")
    .sort((a, b) => a.createdAt.localeCompare(b.createdAt));
}

export async function retryFailedOperation(entry: OutboxEntry): Promise<void> {
  await ensureOfflineDatabase();
  await offlineDb().transaction("rw", offlineDb().outbox, async () => {
    const stored = await offlineDb().outbox.get(entry.operationId);
    if (!stored) return;
    const { lastError: _dropped, ...rest } = stored;
    await offlineDb().outbox.put({ ...rest, status: "pending" });
  });
  raiseOutboxChanged(entry.userId);
}

/** The row once the fields no longer queued show what the service last sent. */
function revertedRow(row: LocalEntityRow, stillQueued: ReadonlySet<string>): LocalEntityRow {
  const snapshot: JsonObject = row.lastSyncedSnapshot ?? {};
  const pendingFields = row.pendingFields.filter((field) => stillQueued.has(field));
  const data: JsonObject = { ...row.data };
  for (const field of row.pendingFields) {
    if (!stillQueued.has(field) && field in snapshot) data[field] = snapshot[field];
  }
  if (!stillQueued.has("deleted_at")) data.deleted_at = snapshot.deleted_at ?? null;
  const syncStatus = pendingFields.length > 0 ? "pending" : "synced";
  return {
    ...row,
    data: { ...data, syncStatus, pendingFields },
    pendingFields,
    syncStatus,
    deletedAt: typeof data.deleted_at === "string" ? data.deleted_at : null,
  };
}

/**
 * Removes a failed operation. A refused create takes its record and the record's other queued
 * changes with it (none of them could ever apply); otherwise the record's fields that nothing
 * queued changes any more go back to the service's values.
 */
export async function discardFailedOperation(entry: OutboxEntry): Promise<void> {
  await ensureOfflineDatabase();
  const { userId, entityType, entityClientId } = entry;
  const key = recordKey(entityType, entityClientId);
  await offlineDb().transaction(
    "rw",
    [offlineDb().outbox, offlineDb().todos, offlineDb().logItems, offlineDb().userProfiles],
    async () => {
      const all = await offlineDb().outbox.where("userId").equals(userId).toArray();
      const ofRecord = all.filter(
        (other) => recordKey(other.entityType, other.entityClientId) === key,
      );
      const removed =
        entry.operation === "create"
          ? ofRecord.map((other) => other.operationId)
          : [entry.operationId];
      await offlineDb().outbox.bulkDelete(removed);
      const left = ofRecord.filter((other) => !removed.includes(other.operationId));
      const stillQueued = queuedFields(left).get(key) ?? new Set<string>();
      if (entityType === "user_profile") {
        const row = await offlineDb().userProfiles.get(userId);
        if (!row) return;
        const pendingFields = row.pendingFields.filter((field) => stillQueued.has(field));
        const reverted: JsonObject = {};
        for (const field of row.pendingFields) {
          if (!stillQueued.has(field)) {
            reverted[field] = profileFieldValue(row.lastSyncedSnapshot, field);
          }
        }
        await offlineDb().userProfiles.put({
          ...row,
          data: applyProfilePatch(row.data, reverted),
          pendingFields,
          syncStatus: pendingFields.length > 0 ? "pending" : "synced",
        });
        return;
      }
      const table = entityType === "todo" ? offlineDb().todos : offlineDb().logItems;
      const row = await table.get([userId, entityClientId]);
      if (!row) return;
      if (entry.operation === "create" && row.serverId === null) {
        await table.delete([userId, entityClientId]);
        return;
      }
      await table.put(revertedRow(row, stillQueued));
    },
  );
  raiseOutboxChanged(userId);
}
