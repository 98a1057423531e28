// Storing what the service sends: task and log item records (keeping the local values of fields
// the user changed and has not had confirmed), the user's profile, the cached current user and
// the known profile summaries. The names say who holds the transaction: `save…` opens its own,
// `…InTransaction` runs inside the caller's (over the stores it writes).

import { nowIso } from "./clock";
import { ensureOfflineDatabase, offlineDb } from "./database";
import { applyProfilePatch, profileFieldValue } from "./profile-patch";
import {
  addFields,
  isObject,
  normalizeLogItem,
  normalizeTodo,
  normalizeUserRecord,
} from "./normalize";
import type { JsonObject, LocalEntityRow, UserProfileRow } from "./types";
import type { Table } from "dexie";

type EntityTable = Table<LocalEntityRow, [number, string]>;

/**
 * Which local values survive a received record: true keeps the row's pending fields (downloads),
 * false keeps none, a list keeps exactly those fields (a push result: what is still unconfirmed).
 */
export type KeepLocal = boolean | readonly string[];

function keptFields(existing: LocalEntityRow | undefined, keep: KeepLocal): string[] {
  if (!existing) return [];
  if (keep === true) return existing.syncStatus === "synced" ? [] : [...existing.pendingFields];
  if (keep === false) return [];
  // In first-change order, then any the row did not list.
  const wanted = new Set(keep);
  return addFields(
    existing.pendingFields.filter((field) => wanted.has(field)),
    keep,
  );
}

/** The row a received record becomes, over the existing row (if any). */
function mergeServerRecord(
  existing: LocalEntityRow | undefined,
  normalize: (record: unknown) => JsonObject,
  userId: number,
  received: JsonObject,
  keep: KeepLocal,
): LocalEntityRow {
  const record = normalize(received);
  const pendingFields = keptFields(existing, keep);
  // Normalising made a fresh copy, and the fields read from it below stay as received.
  const data: JsonObject = record;
  for (const field of pendingFields) {
    if (existing && field in existing.data) data[field] = existing.data[field];
  }
  const syncStatus: LocalEntityRow["syncStatus"] =
    pendingFields.length === 0
      ? "synced"
      : keep === true && existing
        ? existing.syncStatus
        : "pending";
  const serverId = record.id as number;
  // The tombstone follows the merged data: a delete not yet confirmed stays a delete.
  const deletedAt = typeof data.deleted_at === "string" ? data.deleted_at : null;
  const row: LocalEntityRow = {
    userId: (record.user_id as number) || userId,
    clientId: String(received.client_id),
    serverId,
    localId: existing?.localId ?? serverId,
    data: { ...data, syncStatus, pendingFields },
    revision: record.sync_revision as number,
    lastSyncedSnapshot: received,
    syncStatus,
    pendingFields,
    deletedAt,
  };
  return row;
}

/** Deep equality of stored values; anything but plain objects, arrays and primitives counts as
 * different, so that a doubtful row is written rather than skipped. */
function sameValue(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (typeof a !== "object" || typeof b !== "object" || a === null || b === null) return false;
  if (Array.isArray(a) || Array.isArray(b)) {
    if (!Array.isArray(a) || !Array.isArray(b) || a.length !== b.length) return false;
    return a.every((item, index) => sameValue(item, b[index]));
  }
  if (Object.getPrototypeOf(a) !== Object.prototype) return false;
  if (Object.getPrototypeOf(b) !== Object.prototype) return false;
  const keys = Object.keys(a);
  if (keys.length !== Object.keys(b).length) return false;
  const left = a as JsonObject;
  const right = b as JsonObject;
  return keys.every((key) => Object.hasOwn(right, key) && sameValue(left[key], right[key]));
}

/** The rows of a table as they stand before a batch, by client id (undefined: no row). */
export type StoredRows = Map<string, LocalEntityRow | undefined>;

const rowKey = (userId: number, clientId: string) => `${userId}:${clientId}`;

/** Reads the user's rows for the given client ids with one request per id. */
export async function readStoredRows(
  table: EntityTable,
  userId: number,
  clientIds: Iterable<string>,
): Promise<StoredRows> {
  const keys = [...new Set(clientIds)];
  const found =
    keys.length === 0
      ? []
      : await table.bulkGet(keys.map((clientId): [number, string] => [userId, clientId]));
  return new Map(keys.map((clientId, index) => [clientId, found[index]]));
}

export interface ReceivedRecord {
  record: JsonObject;
  keepPending: KeepLocal;
}

/**
 * The rows a batch of received records writes, keyed by "userId:clientId". Records are merged in
 * order, each over the row its key holds at that point (an earlier record of the batch, else the
 * stored row), as if they were stored one after the other.
 */
export class RowBatch {
  readonly written = new Map<string, LocalEntityRow>();

  constructor(
    readonly userId: number,
    readonly stored: StoredRows,
  ) {}

  /** The row [userId, clientId] holds now. */
  current(clientId: string): LocalEntityRow | undefined {
    return this.written.get(rowKey(this.userId, clientId)) ?? this.stored.get(clientId);
  }

  put(row: LocalEntityRow): void {
    this.written.set(rowKey(row.userId, row.clientId), row);
  }

  merge(normalize: (record: unknown) => JsonObject, received: ReceivedRecord): LocalEntityRow {
    const clientId = String(received.record.client_id);
    const row = mergeServerRecord(
      this.current(clientId),
      normalize,
      this.userId,
      received.record,
      received.keepPending,
    );
    this.put(row);
    return row;
  }

  /** The written rows that differ from what the store holds: an unchanged row is not rewritten. */
  changedRows(): LocalEntityRow[] {
    return [...this.written.values()].filter(
      (row) => row.userId !== this.userId || !sameValue(this.stored.get(row.clientId), row),
    );
  }
}

/** Stores records in order with one read and one write of the store, whatever their number. */
async function storeEntities(
  table: EntityTable,
  normalize: (record: unknown) => JsonObject,
  userId: number,
  received: readonly JsonObject[],
  keepPending: boolean,
): Promise<void> {
  if (received.length === 0) return;
  const stored = await readStoredRows(
    table,
    userId,
    received.map((record) => String(record.client_id)),
  );
  const batch = new RowBatch(userId, stored);
  for (const record of received) batch.merge(normalize, { record, keepPending });
  const changed = batch.changedRows();
  if (changed.length > 0) await table.bulkPut(changed);
}

export const storeServerTodosInTransaction = (
  userId: number,
  records: readonly JsonObject[],
  keepPending = true,
) => storeEntities(offlineDb().todos, normalizeTodo, userId, records, keepPending);

export const storeServerLogItemsInTransaction = (
  userId: number,
  records: readonly JsonObject[],
  keepPending = true,
) => storeEntities(offlineDb().logItems, normalizeLogItem, userId, records, keepPending);

export async function saveServerTodo(
  userId: number,
  record: JsonObject,
  keepPending = true,
): Promise<void> {
  await ensureOfflineDatabase();
  await offlineDb().transaction("rw", offlineDb().todos, () =>
    storeServerTodosInTransaction(userId, [record], keepPending),
  );
}

export async function saveServerLogItem(
  userId: number,
  record: JsonObject,
  keepPending = true,
): Promise<void> {
  await ensureOfflineDatabase();
  await offlineDb().transaction("rw", offlineDb().logItems, () =>
    storeServerLogItemsInTransaction(userId, [record], keepPending),
  );
}

/** The profile summary of the user's own record (only with a numeric id and a profile id). */
export function ownProfileSummary(record: JsonObject): JsonObject | null {
  if (typeof record.id !== "number" || typeof record.profile_id !== "string") return null;
  return {
    id: record.id,
    display_name: record.display_name || record.email || "",
    visibility: record.visibility ?? "private",
    email: record.email,
    profile_id: record.profile_id,
    can_view_activity: true,
    avatar_kind: record.avatar_kind ?? null,
    avatar_style: record.avatar_style ?? null,
    avatar_seed: record.avatar_seed ?? null,
    avatar_url: record.avatar_url ?? null,
  };
}

/** Merges a summary into the known profile row; `can_view_activity` never goes back to false. */
export async function upsertKnownProfile(
  userId: number,
  summary: JsonObject,
  dailyActivity: unknown,
  cachedAt: string,
): Promise<void> {
  if (typeof summary.profile_id !== "string" || summary.profile_id === "") return;
  const old = await offlineDb().knownProfiles.get([userId, summary.profile_id]);
  const data = { ...(old?.data ?? {}), ...summary };
  data.can_view_activity =
    old?.data.can_view_activity === true || summary.can_view_activity === true;
  await offlineDb().knownProfiles.put({
    userId,
    profileId: summary.profile_id,
    profileUserId: typeof summary.id === "number" ? summary.id : null,
    data,
    dailyActivity: dailyActivity !== undefined ? dailyActivity : (old?.dailyActivity ?? null),
    cachedAt,
  });
}

/** "lastUserId" and the merged "user:<id>:me" entry, plus the own summary. */
export async function writeCachedUser(view: JsonObject, cachedAt: string): Promise<void> {
  const id = view.id;
  await offlineDb().meta.put({ key: "lastUserId", value: id });
  const key = `user:${String(id)}:me`;
  const stored = (await offlineDb().meta.get(key))?.value;
  await offlineDb().meta.put({ key, value: { ...(isObject(stored) ? stored : {}), ...view } });
  const summary = ownProfileSummary(view);
  if (summary && typeof id === "number") await upsertKnownProfile(id, summary, undefined, cachedAt);
}

export function profileView(row: UserProfileRow): JsonObject {
  return {
    ...row.data,
    id: row.serverId,
    client_id: row.clientId,
    sync_revision: row.revision,
    syncStatus: row.syncStatus,
    pendingFields: [...row.pendingFields],
  };
}

/** Runs inside a transaction over userProfiles, meta and knownProfiles. */
export async function storeServerProfileInTransaction(
  userId: number,
  received: JsonObject,
  keepPending: KeepLocal = true,
): Promise<void> {
  const now = nowIso();
  const record = normalizeUserRecord(received);
  if (typeof record.client_id !== "string") {
    await writeCachedUser(record, now);
    return;
  }
  const old = await offlineDb().userProfiles.get(userId);
  let data = record;
  let pendingFields: string[] = [];
  const kept =
    !old || keepPending === false
      ? []
      : keepPending === true
        ? old.pendingFields
        : addFields(
            old.pendingFields.filter((field) => keepPending.includes(field)),
            keepPending,
          );
  if (old && kept.length > 0) {
    const local: JsonObject = {};
    for (const field of kept) local[field] = profileFieldValue(old.data, field);
    data = applyProfilePatch(record, local);
    pendingFields = [...kept];
  }
  const revision =
    typeof received.sync_revision === "number" ? received.sync_revision : (old?.revision ?? 1);
  const row: UserProfileRow = {
    userId,
    clientId: record.client_id,
    serverId: typeof record.id === "number" ? record.id : userId,
    data,
    revision,
    lastSyncedSnapshot: record,
    syncStatus: pendingFields.length > 0 ? "pending" : "synced",
    pendingFields,
    cachedAt: now,
  };
  await offlineDb().userProfiles.put(row);
  await writeCachedUser(profileView(row), now);
}

const PROFILE_STORES = () => [
  offlineDb().userProfiles,
  offlineDb().meta,
  offlineDb().knownProfiles,
];

export async function saveServerProfile(
  userId: number,
  record: JsonObject,
  keepPending = true,
): Promise<void> {
  await ensureOfflineDatabase();
  await offlineDb().transaction("rw", PROFILE_STORES(), () =>
    storeServerProfileInTransaction(userId, record, keepPending),
  );
}

/** Keeps the current user (the service's answer to "who am I") as its profile. */
export const saveCurrentUser = (record: JsonObject): Promise<void> =>
  saveServerProfile(Number(record.id), record, true);

export async function readCachedCurrentUser(): Promise<JsonObject | null> {
  await ensureOfflineDatabase();
  const lastUserId = (await offlineDb().meta.get("lastUserId"))?.value;
  if (lastUserId == null) return null;
  const row = await offlineDb().userProfiles.get(Number(lastUserId));
  if (row) return profileView(row);
  const cached = (await offlineDb().meta.get(`user:${String(lastUserId)}:me`))?.value;
  return isObject(cached) ? cached : null;
}

/** Forgets who was signed in last (sign-out, a rejected session, another user signing in); the
 * rows stay, so queued changes still reach the service once that user signs in again. */
export async function forgetCachedCurrentUser(): Promise<void> {
  await ensureOfflineDatabase();
  await offlineDb().meta.delete("lastUserId");
}

export async function readCachedPreferences(userId: number): Promise<JsonObject> {
  await ensureOfflineDatabase();
  const row = await offlineDb().userProfiles.get(userId);
  if (row && isObject(row.data.preferences)) return row.data.preferences;
  const cached = (await offlineDb().meta.get(`user:${userId}:me`))?.value;
  return isObject(cached) && isObject(cached.preferences) ? cached.preferences : {};
}
