// Records from the service are normalised before they are stored, so a missing or wrongly typed
// field never breaks a list or a sync; and the record view that screens see is built from a row.

import type { JsonObject, LocalEntityRow } from "./types";

export const DEFAULT_HASHTAG_COLOR = "#888888";

export interface Hashtag {
  name: string;
  color: string;
}

export const isObject = (value: unknown): value is JsonObject =>
  value !== null && typeof value === "object" && !Array.isArray(value);

const toNumber = (value: unknown, fallback: number): number => {
  const number = typeof value === "number" ? value : Number(value);
  return Number.isFinite(number) && value !== null && value !== "" ? number : fallback;
};

/** Bare names become {name, color "#888888"}; objects with a name keep their colour. */
export function normalizeHashtags(value: unknown): Hashtag[] {
  if (!Array.isArray(value)) return [];
  const result: Hashtag[] = [];
  for (const entry of value) {
    if (typeof entry === "string") result.push({ name: entry, color: DEFAULT_HASHTAG_COLOR });
    else if (isObject(entry) && typeof entry.name === "string") {
      const color = typeof entry.color === "string" ? entry.color : DEFAULT_HASHTAG_COLOR;
      result.push({ ...entry, name: entry.name, color });
    }
  }
  return result;
}

const nullIfMissing = (record: JsonObject, fields: readonly string[]) => {
  for (const field of fields) if (record[field] === undefined) record[field] = null;
};

function normalizeIdentity(input: JsonObject): JsonObject {
  const record = { ...input };
  record.id = toNumber(record.id, 0);
  record.user_id = toNumber(record.user_id, 0);
  record.client_id = record.client_id == null ? "" : String(record.client_id);
  record.sync_revision = toNumber(record.sync_revision, 0);
  return record;
}

export function normalizeTodo(input: unknown): JsonObject {
  const record = normalizeIdentity(isObject(input) ? input : {});
  nullIfMissing(record, ["completed_at", "deleted_at"]);
  record.hashtags = Array.isArray(record.hashtags) ? record.hashtags : [];
  record.mentions = Array.isArray(record.mentions) ? record.mentions : [];
  return record;
}

export function normalizeLogItem(input: unknown): JsonObject {
  const record = normalizeIdentity(isObject(input) ? input : {});
  nullIfMissing(record, [
    "description",
    "logged_date",
    "logged_time",
    "duration_minutes",
    "coach_id",
    "deleted_at",
  ]);
  record.hashtags = Array.isArray(record.hashtags) ? record.hashtags : [];
  return record;
}

export function normalizeUserRecord(input: unknown): JsonObject {
  const record = { ...(isObject(input) ? input : {}) };
  if (record.client_id != null) record.client_id = String(record.client_id);
  record.sync_revision = toNumber(record.sync_revision, 1);
  if (!isObject(record.preferences)) record.preferences = {};
  if (!isObject(record.metadata)) record.metadata = {};
  return record;
}

/** What screens see of a row: server id when known, else the local id. */
export function recordFromRow(row: LocalEntityRow): JsonObject {
  return {
    ...row.data,
    id: row.serverId ?? row.localId,
    client_id: row.clientId,
    sync_revision: row.revision,
    syncStatus: row.syncStatus,
    pendingFields: [...row.pendingFields],
  };
}

/** A screen's id matches the row's server id or the local id it was created with. */
export const rowHasId = (row: LocalEntityRow, id: number): boolean =>
  row.serverId === id || row.localId === id;

/** Adds names to a list without repeats, keeping first-change order. */
export function addFields(list: readonly string[], names: Iterable<string>): string[] {
  const result = [...list];
  for (const name of names) if (!result.includes(name)) result.push(name);
  return result;
}
