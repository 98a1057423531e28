// Synchronised records of the stand-in: tasks and log items kept as JSON with a revision and the
// revision at which each field last changed, the profile's sync fields on the users table, and
// the change log that the change feed pages through.

import { randomUUID } from "node:crypto";
import type { SqliteDatabase } from "./db.js";
import { findUserById, type JsonObject } from "./users.js";

export type RecordType = "todo" | "log_item";
export type EntityType = RecordType | "user_profile";

export interface StoredRecord {
  id: number;
  userId: number;
  entityType: RecordType;
  clientId: string;
  revision: number;
  data: JsonObject;
  fieldRevisions: Record<string, number>;
  createdAt: string;
  deletedAt: string | null;
}

interface RecordRow {
  id: number;
  user_id: number;
  entity_type: RecordType;
  client_id: string;
  revision: number;
  data: string;
  field_revisions: string;
  created_at: string;
  deleted_at: string | null;
}

const parse = (text: string): JsonObject => {
  try {
    const value: unknown = JSON.parse(text);
    return value !== null && typeof value === "object" && !Array.isArray(value)
      ? (value as JsonObject)
      : {};
  } catch {
    return {};
  }
};

function fromRow(row: RecordRow): StoredRecord {
  return {
    id: row.id,
    userId: row.user_id,
    entityType: row.entity_type,
    clientId: row.client_id,
    revision: row.revision,
    data: parse(row.data),
    fieldRevisions: parse(row.field_revisions) as Record<string, number>,
    createdAt: row.created_at,
    deletedAt: row.deleted_at,
  };
}

export function findRecord(
  db: SqliteDatabase,
  userId: number,
  entityType: RecordType,
  clientId: string,
): StoredRecord | null {
  const row = db
    .prepare("SELECT * FROM sync_records WHERE user_id = ? AND entity_type = ? AND client_id = ?")
    .get(userId, entityType, clientId) as RecordRow | undefined;
  return row ? fromRow(row) : null;
}

export function findRecordById(
  db: SqliteDatabase,
  userId: number,
  id: number,
): StoredRecord | null {
  const row = db
    .prepare("SELECT * FROM sync_records WHERE user_id = ? AND id = ?")
    .get(userId, id) as RecordRow | undefined;
  return row ? fromRow(row) : null;
}

export function liveRecords(db: SqliteDatabase, userId: number, entityType: RecordType) {
  return (
    db
      .prepare(
        `SELECT * FROM sync_records WHERE user_id = ? AND entity_type = ? AND deleted_at IS NULL
         ORDER BY id`,
      )
      .all(userId, entityType) as RecordRow[]
  ).map(fromRow);
}

/** The record as the client receives it. */
export function recordView(record: StoredRecord): JsonObject {
  return {
    ...record.data,
    id: record.id,
    user_id: record.userId,
    client_id: record.clientId,
    sync_revision: record.revision,
    created_at: record.createdAt,
    deleted_at: record.deletedAt,
  };
}

export function insertRecord(db: SqliteDatabase, fields: Omit<StoredRecord, "id">): StoredRecord {
  const result = db
    .prepare(
      `INSERT INTO sync_records
         (user_id, entity_type, client_id, revision, data, field_revisions, created_at, deleted_at)
       VALUES (?, ?, ?, ?, ?, ?, ?, ?)`,
    )
    .run(
      fields.userId,
      fields.entityType,
      fields.clientId,
      fields.revision,
      JSON.stringify(fields.data),
      JSON.stringify(fields.fieldRevisions),
      fields.createdAt,
      fields.deletedAt,
    );
  const record = { ...fields, id: Number(result.lastInsertRowid) };
  logChange(db, record.userId, record.entityType, record.id);
  return record;
}

export function saveRecord(db: SqliteDatabase, record: StoredRecord): void {
  db.prepare(
    `UPDATE sync_records SET revision = ?, data = ?, field_revisions = ?, deleted_at = ?
     WHERE id = ?`,
  ).run(
    record.revision,
    JSON.stringify(record.data),
    JSON.stringify(record.fieldRevisions),
    record.deletedAt,
    record.id,
  );
  logChange(db, record.userId, record.entityType, record.id);
}

export function logChange(
  db: SqliteDatabase,
  userId: number,
  entityType: EntityType,
  recordId: number,
) {
  db.prepare("INSERT INTO sync_changes (user_id, entity_type, record_id) VALUES (?, ?, ?)").run(
    userId,
    entityType,
    recordId,
  );
}

/** The user's position in the change feed: the last change logged for them. */
export function currentCursor(db: SqliteDatabase, userId: number): number {
  const row = db
    .prepare("SELECT MAX(seq) AS seq FROM sync_changes WHERE user_id = ?")
    .get(userId) as { seq: number | null };
  return row.seq ?? 0;
}

export interface ProfileState {
  record: JsonObject;
  revision: number;
  fieldRevisions: Record<string, number>;
}

/** The user's record with its sync identity; the identity is given on first use. */
export function profileState(db: SqliteDatabase, userId: number): ProfileState {
  let row = db
    .prepare("SELECT client_id, sync_revision, field_revisions FROM users WHERE id = ?")
    .get(userId) as { client_id: string | null; sync_revision: number; field_revisions: string };
  if (row.client_id === null) {
    db.prepare("UPDATE users SET client_id = ? WHERE id = ? AND client_id IS NULL").run(
      randomUUID(),
      userId,
    );
    row = db
      .prepare("SELECT client_id, sync_revision, field_revisions FROM users WHERE id = ?")
      .get(userId) as typeof row;
  }
  const user = findUserById(db, userId);
  if (!user) throw new Error("The user disappeared");
  return {
    record: { ...user.record, client_id: row.client_id, sync_revision: row.sync_revision },
    revision: row.sync_revision,
    fieldRevisions: parse(row.field_revisions) as Record<string, number>,
  };
}

/** The user-record columns a profile change may set; anything else lives in `metadata`. */
export const PROFILE_COLUMNS = [
  "display_name",
  "avatar_kind",
  "avatar_url",
  "avatar_style",
  "avatar_seed",
] as const;

export function saveProfile(
  db: SqliteDatabase,
  userId: number,
  record: JsonObject,
  revision: number,
  fieldRevisions: Record<string, number>,
): void {
  const columns = PROFILE_COLUMNS.map((column) => `${column} = ?`).join(", ");
  db.prepare(
    `UPDATE users SET ${columns}, preferences = ?, metadata = ?, sync_revision = ?,
       field_revisions = ? WHERE id = ?`,
  ).run(
    ...PROFILE_COLUMNS.map((column) => (record[column] ?? null) as string | null),
    JSON.stringify(record.preferences ?? {}),
    JSON.stringify(record.metadata ?? {}),
    revision,
    JSON.stringify(fieldRevisions),
    userId,
  );
  logChange(db, userId, "user_profile", userId);
}

export interface FeedEvent {
  entity_type: EntityType;
  entity: JsonObject;
}

/** One page of the user's change feed after a cursor. */
export function changesAfter(db: SqliteDatabase, userId: number, after: number, limit: number) {
  const rows = db
    .prepare(
      `SELECT seq, entity_type, record_id FROM sync_changes
       WHERE user_id = ? AND seq > ? ORDER BY seq LIMIT ?`,
    )
    .all(userId, after, limit + 1) as { seq: number; entity_type: EntityType; record_id: number }[];
  const page = rows.slice(0, limit);
  const events: FeedEvent[] = [];
  for (const row of page) {
    if (row.entity_type === "user_profile") {
      events.push({ entity_type: "user_profile", entity: profileState(db, userId).record });
    } else {
      const record = findRecordById(db, userId, row.record_id);
      if (record) events.push({ entity_type: row.entity_type, entity: recordView(record) });
    }
  }
  return {
    events,
    cursor: page.at(-1)?.seq ?? after,
    has_more: rows.length > limit,
  };
}
