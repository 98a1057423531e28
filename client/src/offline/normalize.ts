// Records from the service are normalised before they are stored, so a missing or wrongly typed
// field never breaks a list or a sync; and the record view that screens see is built from a row.

import type { Hashtag, LogItem, Todo } from "@quorvel/domain";
import type { JsonObject, LocalEntityRow } from "./types";

export const DEFAULT_HASHTAG_COLOR = "#888888";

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

/** A copy of a stored value that shares no object or array with it. */
export function copyValue<T>(value: T): T {
  if (value === null || typeof value !== "object") return value;
  if (Array.isArray(value)) return value.map(copyValue) as T;
  if (Object.getPrototypeOf(value) !== Object.prototype) return structuredClone(value);
  const source = value as JsonObject;
  const copy: JsonObject = {};
  for (const key of Object.keys(source)) {
    const item = source[key];
    copy[key] = item !== null && typeof item === "object" ? copyValue(item) : item;
  }
  return copy as T;
}

/** The parts of a row its record view is made of. */
export type RecordSource = Pick<
  LocalEntityRow,
  "clientId" | "serverId" | "localId" | "data" | "revision" | "syncStatus" | "pendingFields"
>;

/** What screens see of a row: server id when known, else the local id. The record shares
 * nothing with the row, so rows kept in memory stay as stored whatever screens do. */
function recordFromRow(row: RecordSource): JsonObject {
  const record = copyValue(row.data);
  record.id = row.serverId ?? row.localId;
  record.client_id = row.clientId;
  record.sync_revision = row.revision;
  record.syncStatus = row.syncStatus;
  record.pendingFields = [...row.pendingFields];
  return record;
}

// A row holds what the normaliser above made of a record (a task in the tasks store, a log item
// in the log items store), so its view is that record type.
export const todoFromRow = (row: RecordSource): Todo => recordFromRow(row) as Todo;
export const logItemFromRow = (row: RecordSource): LogItem => recordFromRow(row) as LogItem;

/** A screen's id matches the row's server id or the local id it was created with. */
export const rowHasId = (row: LocalEntityRow, id: number): boolean =>
  row.serverId === id || row.localId === id;

/** Adds names to a list without repeats, keeping first-change order. */
export function addFields(list: readonly string[], names: Iterable<string>): string[] {
  const result = [...list];
  for (const name of names) if (!result.includes(name)) result.push(name);
  return result;
}
