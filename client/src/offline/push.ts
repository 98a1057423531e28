// Sending the outbox and applying the service's answer, one result per operation: the record the
// service now holds, or field conflicts that the user settles later.

import { nowIso } from "./clock";
import { platform } from "@platform";
import { checkPushResponse, identifiable } from "./answer-checks";
import { rebaseOutbox } from "./rebase-outbox";
import { ensureOfflineDatabase, offlineDb } from "./database";
import { raiseFailedShares } from "./events";
import { isObject, normalizeLogItem, normalizeTodo } from "./normalize";
import { whileSending } from "./in-flight";
import { markFailed } from "./failed";
import { exclusivePush } from "./push-lock";
import { queuedFields, recordKey } from "./queued-fields";
import { rebaseQueued, type SettledResult } from "./rebase-queued";
import { inPhase } from "./repository-error";
import { readStoredRows, RowBatch, storeServerProfileInTransaction } from "./server-records";
import { syncRequest } from "./sync-request";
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
  const entries = (await offlineDb().outbox.where("userId").equals(userId).toArray()).filter(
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
  const createdAt = nowIso();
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
  for (const entry of conflictRows(userId, result, row)) await offlineDb().conflicts.put(entry);
}

/** Runs inside the push's apply transaction. */
export async function applyPushResult(userId: number, result: PushResult): Promise<void> {
  await applyPushResults(userId, [result], new Map());
}

type RecordKind = "todo" | "log_item";
const kindOf = (entityType: string): RecordKind => (entityType === "todo" ? "todo" : "log_item");
const tables = () => ({ todo: offlineDb().todos, log_item: offlineDb().logItems });

/** What a settled record keeps of its own: the fields still queued and those in conflict. */
function unconfirmed(
  queued: ReadonlyMap<string, Set<string>>,
  entityType: string,
  clientId: string,
  conflicts: readonly string[],
): string[] {
  return [...new Set([...conflicts, ...(queued.get(recordKey(entityType, clientId)) ?? [])])];
}

/**
 * Applies results in order, as if one after the other: each record over the row its key holds at
 * that point. A settled row keeps its own values for exactly the fields not yet confirmed: those
 * in conflict and those of entries still queued. Task and log item rows are read and written once
 * per store, conflicts written together (a later conflict of the same field replaces an earlier
 * one), profile results one by one. Runs inside the push's apply transaction.
 */
async function applyPushResults(
  userId: number,
  results: readonly PushResult[],
  queued: ReadonlyMap<string, Set<string>>,
): Promise<void> {
  const normalizers = { todo: normalizeTodo, log_item: normalizeLogItem };
  const entities = results.filter(
    (result) =>
      isObject(result.entity) &&
      (result.entity_type === "user_profile" || identifiable(result.entity)),
  );
  const clientIdsOf = (kind: RecordKind) =>
    entities
      .filter(
        (result) => result.entity_type !== "user_profile" && kindOf(result.entity_type) === kind,
      )
      .map((result) => String(result.entity?.client_id));
  const batches = {
    todo: new RowBatch(userId, await readStoredRows(tables().todo, userId, clientIdsOf("todo"))),
    log_item: new RowBatch(
      userId,
      await readStoredRows(tables().log_item, userId, clientIdsOf("log_item")),
    ),
  };
  const conflicts = new Map<string, SyncConflict>();
  for (const result of entities) {
    const entity = result.entity as JsonObject;
    if (Array.isArray(result.failed_shares) && result.failed_shares.length > 0) {
      raiseFailedShares(userId, result.failed_shares.map(String));
    }
    const conflictFields =
      result.status === "conflict" ? (result.conflicts ?? []).map((c) => String(c.field)) : [];
    if (result.entity_type === "user_profile") {
      const row = await offlineDb().userProfiles.get(userId);
      if (conflictFields.length > 0 && row) {
        for (const entry of conflictRows(userId, result, row)) conflicts.set(entry.id, entry);
      }
      const keep = row ? unconfirmed(queued, "user_profile", row.clientId, conflictFields) : [];
      await storeServerProfileInTransaction(userId, entity, keep);
      continue;
    }
    const kind = kindOf(result.entity_type);
    const clientId = String(entity.client_id);
    const row = batches[kind].current(clientId);
    if (conflictFields.length > 0 && row) {
      for (const entry of conflictRows(userId, result, row)) conflicts.set(entry.id, entry);
    }
    const keep = unconfirmed(queued, result.entity_type, clientId, conflictFields);
    batches[kind].merge(normalizers[kind], { record: entity, keepPending: keep });
  }
  if (conflicts.size > 0) await offlineDb().conflicts.bulkPut([...conflicts.values()]);
  for (const kind of ["todo", "log_item"] as const) {
    const changed = batches[kind].changedRows();
    if (changed.length > 0) await tables()[kind].bulkPut(changed);
  }
}

/** A result without a record settles its entry all the same: the row keeps pending only what
 * is still queued, and the next download brings the service's values. */
async function settleWithoutRecord(
  userId: number,
  entry: OutboxEntry,
  queued: ReadonlyMap<string, Set<string>>,
): Promise<void> {
  const keep = queued.get(recordKey(entry.entityType, entry.entityClientId)) ?? new Set<string>();
  if (entry.entityType === "user_profile") {
    const row = await offlineDb().userProfiles.get(userId);
    if (!row) return;
    const pendingFields = row.pendingFields.filter((field) => keep.has(field));
    const syncStatus = pendingFields.length > 0 ? "pending" : "synced";
    await offlineDb().userProfiles.put({ ...row, pendingFields, syncStatus });
    return;
  }
  const table = tables()[kindOf(entry.entityType)];
  const row = await table.get([userId, entry.entityClientId]);
  if (!row) return;
  const pendingFields = row.pendingFields.filter((field) => keep.has(field));
  const syncStatus = pendingFields.length > 0 ? row.syncStatus : "synced";
  await table.put({
    ...row,
    pendingFields,
    syncStatus,
    data: { ...row.data, pendingFields, syncStatus },
  });
}

const APPLY_STORES = () => [
  offlineDb().todos,
  offlineDb().logItems,
  offlineDb().userProfiles,
  offlineDb().meta,
  offlineDb().knownProfiles,
  offlineDb().outbox,
  offlineDb().conflicts,
  offlineDb().syncState,
];

/** The status a refused request carries when the service would not take the operations. */
const isRefusal = (error: unknown) =>
  error instanceof Error && (error as { status?: unknown }).status === 422;

const refusalOf = (error: unknown) =>
  error instanceof Error && error.cause instanceof Error ? error.cause : error;

export function pushOutbox(userId: number): Promise<void> {
  return exclusivePush(offlineDb(), () => pushExclusively(userId));
}

async function pushExclusively(userId: number): Promise<void> {
  await inPhase("push outbox: verify offline database", ensureOfflineDatabase);
  if (!platform.connectivity.online()) return;
  const send = await inPhase("push outbox: rebase queued operations", () =>
    offlineDb().transaction("rw", offlineDb().outbox, async () => {
      const queued = await readQueuedOperations(userId);
      const { send, rewritten, dropped } = rebaseOutbox(sendable(queued));
      if (rewritten.length > 0) await offlineDb().outbox.bulkPut(rewritten);
      if (dropped.length > 0) await offlineDb().outbox.bulkDelete(dropped);
      // Marked before they leave: a later change must not be merged into an operation the
      // service may already have applied (its answer can be lost), or the replay drops it.
      const sentAt = nowIso();
      const stamped = send.map((entry) => (entry.sentAt ? entry : { ...entry, sentAt }));
      if (stamped.length > 0) await offlineDb().outbox.bulkPut(stamped);
      return stamped;
    }),
  );
  if (send.length === 0) return;
  try {
    await sendAndApply(userId, send);
  } catch (error) {
    if (!isRefusal(refusalOf(error))) throw error;
    await isolateRefused(userId, send);
  }
}

/** Entries set aside as failed hold back every entry of their record: a change of a record whose
 * create the service refused could never apply. */
function sendable(queued: readonly OutboxEntry[]): OutboxEntry[] {
  const held = new Set(
    queued
      .filter((entry) => entry.status === "failed")
      .map((entry) => recordKey(entry.entityType, entry.entityClientId)),
  );
  return queued.filter((entry) => !held.has(recordKey(entry.entityType, entry.entityClientId)));
}

/**
 * The service refused the batch as a whole. Each operation is sent on its own, in order; the one
 * it refuses is marked failed (the sync panel offers to retry or discard it) and the later
 * operations of the same record wait with it, while everything else syncs.
 */
async function isolateRefused(userId: number, send: readonly OutboxEntry[]): Promise<void> {
  const held = new Set<string>();
  for (const entry of send) {
    const key = recordKey(entry.entityType, entry.entityClientId);
    if (held.has(key)) continue;
    try {
      await sendAndApply(userId, [entry]);
    } catch (error) {
      const refusal = refusalOf(error);
      if (!isRefusal(refusal)) throw error;
      held.add(key);
      await markFailed(entry.operationId, (refusal as Error).message);
    }
  }
}

async function sendAndApply(userId: number, send: readonly OutboxEntry[]): Promise<void> {
  const request = await syncRequest();
  await whileSending(
    send.map((entry) => entry.operationId),
    async () => {
      const response = await inPhase("push outbox: send queued operations", () =>
        request<PushResponse>("/sync/push", {
          method: "POST",
          body: JSON.stringify({ user_id: userId, operations: send.map(toWire) }),
        }),
      );
      const results = await inPhase("push outbox: check server answer", async () =>
        checkPushResponse(response, userId),
      );
      await applyResponse(userId, results as unknown as PushResult[], send);
    },
  );
}

async function applyResponse(
  userId: number,
  results: readonly PushResult[],
  sent: readonly OutboxEntry[],
): Promise<void> {
  await inPhase("push outbox: apply server results", () =>
    offlineDb().transaction("rw", APPLY_STORES(), async () => {
      await offlineDb().outbox.bulkDelete(results.map((result) => result.operation_id));
      const remaining = await readQueuedOperations(userId);
      const queued = queuedFields(remaining);
      await applyPushResults(userId, results, queued);
      const sentById = new Map(sent.map((entry) => [entry.operationId, entry]));
      for (const result of results) {
        const entry = sentById.get(result.operation_id);
        if (entry && !isObject(result.entity)) await settleWithoutRecord(userId, entry, queued);
      }
      const rebased = rebaseQueued(sent, results as readonly SettledResult[], remaining);
      if (rebased.length > 0) await offlineDb().outbox.bulkPut(rebased);
      // The cursor stays: the service's cursor after a push also counts other devices' changes,
      // which only the change feed brings.
      const state = await offlineDb().syncState.get(userId);
      await offlineDb().syncState.put({
        userId,
        cursor: state?.cursor ?? 0,
        ...(state?.lastBootstrapAt ? { lastBootstrapAt: state.lastBootstrapAt } : {}),
        lastSyncAt: nowIso(),
      });
    }),
  );
}
