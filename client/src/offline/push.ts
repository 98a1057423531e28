// Sending the outbox and applying the service's answer, one result per operation: the record the
// service now holds, or field conflicts that the user settles later.

import { compactOutbox } from "./compact-outbox";
import { ensureOfflineDatabase, offlineDb } from "./database";
import { raiseFailedShares } from "./events";
import { isObject, normalizeLogItem, normalizeTodo } from "./normalize";
import { whileSending } from "./in-flight";
import { rebaseQueuedChanges } from "./rebase-queued";
import { inPhase } from "./repository-error";
import { readStoredRows, RowBatch, storeUserProfile } from "./server-records";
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

function conflictRows(
  userId: number,
  result: PushResult,
  row: { clientId: string; serverId: number | null },
): SyncConflict[] {
  const createdAt = new Date().toISOString();
  return (result.conflicts ?? []).map((conflict) => ({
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
  }));
}

export async function recordConflicts(
  userId: number,
  result: PushResult,
  row: { clientId: string; serverId: number | null },
): Promise<void> {
  for (const entry of conflictRows(userId, result, row)) await offlineDb.conflicts.put(entry);
}

/** Runs inside the push's apply transaction. */
export async function applyPushResult(userId: number, result: PushResult): Promise<void> {
  await applyPushResults(userId, [result]);
}

type RecordKind = "todo" | "log_item";
const kindOf = (result: PushResult): RecordKind =>
  result.entity_type === "todo" ? "todo" : "log_item";

/**
 * Applies results in order, as if one after the other: each record over the row its key holds at
 * that point. Task and log item rows are read and written once per store, conflicts written
 * together (a later conflict of the same field replaces an earlier one), profile results one by
 * one. Runs inside the push's apply transaction.
 */
async function applyPushResults(userId: number, results: readonly PushResult[]): Promise<void> {
  const tables = { todo: offlineDb.todos, log_item: offlineDb.logItems };
  const normalizers = { todo: normalizeTodo, log_item: normalizeLogItem };
  const entities = results.filter((result) => isObject(result.entity));
  const clientIdsOf = (kind: RecordKind) =>
    entities
      .filter((result) => result.entity_type !== "user_profile" && kindOf(result) === kind)
      .map((result) => String(result.entity?.client_id));
  const batches = {
    todo: new RowBatch(userId, await readStoredRows(tables.todo, userId, clientIdsOf("todo"))),
    log_item: new RowBatch(
      userId,
      await readStoredRows(tables.log_item, userId, clientIdsOf("log_item")),
    ),
  };
  const conflicts = new Map<string, SyncConflict>();
  for (const result of entities) {
    const entity = result.entity as JsonObject;
    if (Array.isArray(result.failed_shares) && result.failed_shares.length > 0) {
      raiseFailedShares(userId, result.failed_shares.map(String));
    }
    const conflict = result.status === "conflict";
    if (result.entity_type === "user_profile") {
      const row = await offlineDb.userProfiles.get(userId);
      if (conflict && row) {
        for (const entry of conflictRows(userId, result, row)) conflicts.set(entry.id, entry);
      }
      await storeUserProfile(userId, entity, conflict);
      continue;
    }
    const kind = kindOf(result);
    const row = batches[kind].current(String(entity.client_id));
    if (conflict && row) {
      for (const entry of conflictRows(userId, result, row)) conflicts.set(entry.id, entry);
    }
    batches[kind].merge(normalizers[kind], { record: entity, keepPending: conflict });
  }
  if (conflicts.size > 0) await offlineDb.conflicts.bulkPut([...conflicts.values()]);
  for (const kind of ["todo", "log_item"] as const) {
    const changed = batches[kind].changedRows();
    if (changed.length > 0) await tables[kind].bulkPut(changed);
  }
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
    await applyResponse(userId, response, send);
  });
}

async function applyResponse(
  userId: number,
  response: PushResponse,
  sent: readonly OutboxEntry[],
): Promise<void> {
  await inPhase("push outbox: apply server results", () =>
    offlineDb.transaction("rw", APPLY_STORES(), async () => {
      const results = Array.isArray(response?.results) ? response.results : [];
      await applyPushResults(userId, results);
      await offlineDb.outbox.bulkDelete(results.map((result) => String(result.operation_id)));
      await rebaseQueuedChanges(userId, sent, results);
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
