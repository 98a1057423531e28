// Sending the outbox and applying the service's answer, one result per operation: the record the
// service now holds, or field conflicts that the user settles later.

import { compactOutbox } from "./compact-outbox";
import { ensureOfflineDatabase, offlineDb } from "./database";
import { raiseFailedShares } from "./events";
import { isObject } from "./normalize";
import { whileSending } from "./in-flight";
import { inPhase } from "./repository-error";
import { storeLogItemFromServer, storeTodoFromServer, storeUserProfile } from "./server-records";
import { syncEnvironment } from "./sync-environment";
import type { EntityType, JsonObject, OutboxEntry, SyncConflict } from "./types";

export interface PushConflictEntry {
  field: string;
  base?: unknown;
  server?: unknown;
  local?: unknown;
}

export interface PushResult {
  operation_id: string;
  status: string;
  entity_type: EntityType;
  entity?: JsonObject | null;
  server_id?: number | null;
  conflicts?: PushConflictEntry[];
  failed_shares?: string[];
}

export interface PushResponse {
  results: PushResult[];
  cursor: number;
}

const isQueued = (entry: OutboxEntry) => entry.status === "pending" || entry.status === "failed";

/** The user's queued entries in sending order. */
export async function readQueuedOperations(userId: number): Promise<OutboxEntry[]> {
  const entries = (await offlineDb.outbox.where("userId").equals(userId).toArray()).filter(
    isQueued,
  );
  return entries.sort(
    (a, b) => a.createdAt.localeCompare(b.createdAt) || a.operationId.localeCompare(b.operationId),
  );
}

export const toWire = (entry: OutboxEntry) => ({
  operation_id: entry.operationId,
  entity_type: entry.entityType,
  operation: entry.operation,
  entity_client_id: entry.entityClientId,
  server_id: entry.serverId,
  base_revision: entry.baseRevision,
  base_snapshot: entry.baseSnapshot,
  patch: entry.patch,
});

export async function recordConflicts(
  userId: number,
  result: PushResult,
  row: { clientId: string; serverId: number | null },
): Promise<void> {
  const createdAt = new Date().toISOString();
  for (const conflict of result.conflicts ?? []) {
    const entry: SyncConflict = {
      id: [userId, result.entity_type, row.clientId, conflict.field].join(":"),
      userId,
      entityType: result.entity_type,
      entityClientId: row.clientId,
      serverId: result.server_id ?? row.serverId,
      field: conflict.field,
      baseValue: conflict.base,
      serverValue: conflict.server,
      localValue: conflict.local,
      createdAt,
    };
    await offlineDb.conflicts.put(entry);
  }
}

/** Runs inside the push's apply transaction. */
export async function applyPushResult(userId: number, result: PushResult): Promise<void> {
  const entity = result.entity;
  if (!isObject(entity)) return;
  if (Array.isArray(result.failed_shares) && result.failed_shares.length > 0) {
    raiseFailedShares(userId, result.failed_shares.map(String));
  }
  const conflict = result.status === "conflict";
  if (result.entity_type === "user_profile") {
    const row = await offlineDb.userProfiles.get(userId);
    if (conflict && row) await recordConflicts(userId, result, row);
    await storeUserProfile(userId, entity, conflict);
    return;
  }
  const table = result.entity_type === "todo" ? offlineDb.todos : offlineDb.logItems;
  const row = await table.get([userId, String(entity.client_id)]);
  if (conflict && row) await recordConflicts(userId, result, row);
  if (result.entity_type === "todo") await storeTodoFromServer(userId, entity, conflict);
  else await storeLogItemFromServer(userId, entity, conflict);
}

const APPLY_STORES = () => [
  offlineDb.todos,
  offlineDb.logItems,
  offlineDb.userProfiles,
  offlineDb.meta,
  offlineDb.knownProfiles,
  offlineDb.outbox,
  offlineDb.conflicts,
  offlineDb.syncState,
];

export async function pushOutbox(userId: number): Promise<void> {
  await inPhase("push outbox: verify offline database", ensureOfflineDatabase);
  const { request, isOnline } = await syncEnvironment();
  if (!isOnline()) return;
  const queued = await inPhase("push outbox: read queued operations", () =>
    readQueuedOperations(userId),
  );
  if (queued.length === 0) return;
  const { send, rewritten, dropped } = compactOutbox(queued);
  if (rewritten.length > 0 || dropped.length > 0) {
    await inPhase("push outbox: compact queued operations", () =>
      offlineDb.transaction("rw", offlineDb.outbox, async () => {
        await offlineDb.outbox.bulkPut(rewritten);
        await offlineDb.outbox.bulkDelete(dropped);
      }),
    );
  }
  if (send.length === 0) return;
  const sentIds = send.map((entry) => entry.operationId);
  await whileSending(sentIds, async () => {
    const response = await inPhase("push outbox: send queued operations", () =>
      request<PushResponse>("/sync/push", {
        method: "POST",
        body: JSON.stringify({ operations: send.map(toWire) }),
      }),
    );
    await applyResponse(userId, response);
  });
}

async function applyResponse(userId: number, response: PushResponse): Promise<void> {
  await inPhase("push outbox: apply server results", () =>
    offlineDb.transaction("rw", APPLY_STORES(), async () => {
      for (const result of Array.isArray(response?.results) ? response.results : []) {
        await applyPushResult(userId, result);
        await offlineDb.outbox.delete(String(result.operation_id));
      }
      const state = await offlineDb.syncState.get(userId);
      const cursor = Math.max(state?.cursor ?? 0, Number(response?.cursor) || 0);
      await offlineDb.syncState.put({
        userId,
        cursor,
        ...(state?.lastBootstrapAt ? { lastBootstrapAt: state.lastBootstrapAt } : {}),
        lastSyncAt: new Date().toISOString(),
      });
    }),
  );
}
