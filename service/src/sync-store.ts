// Synchronised records of the stand-in: tasks and log items kept as JSON with a revision and the
// revision at which each field last changed, the profile's sync fields on the users table, and
// the change log that the change feed pages through.

import { randomUUID } from "node:crypto";
import { isDeepStrictEqual } from "node:util";
import type { LogItem, Todo } from "@quorvel/domain";
import type { SqliteDatabase } from "./db.js";
import { findUserById, parseObject, type JsonObject } from "./users.js";

export type RecordType = "todo" | "log_item";
export type EntityType = RecordType | "user_profile";

/** The record a type names, as the client receives it. */
export type RecordView<T extends RecordType = RecordType> = T extends "todo" ? Todo : LogItem;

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

function fromRow(row: RecordRow): StoredRecord {
  return {
    id: row.id,
    userId: row.user_id,
    entityType: row.entity_type,
    clientId: row.client_id,
    revision: row.revision,
    data: parseObject(row.data),
    fieldRevisions: parseObject(row.field_revisions) as Record<string, number>,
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

/** A record by its id whoever owns it: for requests that reach tasks shared with the caller. */
export function findRecordOfAnyOwner(db: SqliteDatabase, id: number): StoredRecord | null {
  const row = db.prepare("SELECT * FROM sync_records WHERE id = ?").get(id) as
    RecordRow | undefined;
  return row ? fromRow(row) : null;
}

/** The user's records of a type that are not deleted, oldest first. */
export function liveRecords(
  db: SqliteDatabase,
  userId: number,
  entityType: RecordType,
): StoredRecord[] {
  return (
    db
      .prepare(
        `SELECT * FROM sync_records
         WHERE user_id = ? AND entity_type = ? AND deleted_at IS NULL ORDER BY id`,
      )
      .all(userId, entityType) as RecordRow[]
  ).map(fromRow);
}

type ViewColumns = Omit<RecordRow, "field_revisions" | "entity_type">;

const VIEW_COLUMNS = "id, user_id, client_id, revision, data, created_at, deleted_at";

interface ViewFields {
  id: number;
  user_id: number;
  client_id: string;
  sync_revision: number;
  created_at: string;
  deleted_at: string | null;
}

/** The stored fields under the record's identity. Every stored record was created over its
 * type's creation defaults and a push writes only those fields (a title only as text), so the
 * data holds a record of its type. */
const asView = <T extends RecordType>(data: JsonObject, fields: ViewFields) =>
  ({ ...data, ...fields }) as RecordView<T>;

/** The record as the client receives it, straight from its row. */
function viewOfRow<T extends RecordType>(row: ViewColumns): RecordView<T> {
  // The parsed data is this view's own: the identity is written onto it, in the order a spread
  // gives (existing keys keep their place), without copying thousands of records once more.
  return Object.assign(parseObject(row.data), {
    id: row.id,
    user_id: row.user_id,
    client_id: row.client_id,
    sync_revision: row.revision,
    created_at: row.created_at,
    deleted_at: row.deleted_at,
  } satisfies ViewFields) as RecordView<T>;
}

/** The user's records of a type (tombstones included) as the client receives them, oldest
 * first. */
export function recordViews<T extends RecordType>(
  db: SqliteDatabase,
  userId: number,
  entityType: T,
): RecordView<T>[] {
  return (
    db
      .prepare(
        `SELECT ${VIEW_COLUMNS} FROM sync_records
         WHERE user_id = ? AND entity_type = ? ORDER BY id`,
      )
      .all(userId, entityType) as ViewColumns[]
  ).map((row) => viewOfRow<T>(row));
}

/** The record as the client receives it. */
export function recordView(record: StoredRecord): RecordView {
  return asView(record.data, {
    id: record.id,
    user_id: record.userId,
    client_id: record.clientId,
    sync_revision: record.revision,
    created_at: record.createdAt,
    deleted_at: record.deletedAt,
  });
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

/** Writes the fields that differ as one new revision that names them, into the owner's change
 * feed, as a push does; a change to nothing writes nothing. */
export function updateRecord(
  db: SqliteDatabase,
  record: StoredRecord,
  change: JsonObject,
): StoredRecord {
  const changed = Object.keys(change).filter(
    (field) => !isDeepStrictEqual(record.data[field], change[field]),
  );
  if (changed.length === 0) return record;
  const revision = record.revision + 1;
  const next: StoredRecord = {
    ...record,
    revision,
    data: { ...record.data, ...change },
    fieldRevisions: {
      ...record.fieldRevisions,
      ...Object.fromEntries(changed.map((field) => [field, revision])),
    },
  };
  saveRecord(db, next);
  return next;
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
    fieldRevisions: parseObject(row.field_revisions) as Record<string, number>,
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

/** A profile change made outside the push (a settings form): a new revision that names the
 * changed fields, and an entry in the change feed, so devices merge it like any other change. */
export function recordProfileChange(db: SqliteDatabase, userId: number, fields: string[]): void {
  const { revision, fieldRevisions } = profileState(db, userId);
  const next = revision + 1;
  for (const field of fields) fieldRevisions[field] = next;
  db.prepare("UPDATE users SET sync_revision = ?, field_revisions = ? WHERE id = ?").run(
    next,
    JSON.stringify(fieldRevisions),
    userId,
  );
  logChange(db, userId, "user_profile", userId);
}

export interface FeedEvent {
  entity_type: EntityType;
  entity: RecordView | JsonObject;
}

/** One page of the user's change feed after a cursor: the changes and the records they name,
 * read together; the profile is read once per page. */
export function changesAfter(db: SqliteDatabase, userId: number, after: number, limit: number) {
  const rows = db
    .prepare(
      `SELECT c.seq, c.entity_type AS change_type, r.id, r.user_id, r.client_id, r.revision,
              r.data, r.created_at, r.deleted_at
       FROM sync_changes c
       LEFT JOIN sync_records r
         ON c.entity_type <> 'user_profile' AND r.id = c.record_id AND r.user_id = c.user_id
       WHERE c.user_id = ? AND c.seq > ? ORDER BY c.seq LIMIT ?`,
    )
    .all(userId, after, limit + 1) as (Partial<ViewColumns> & {
    seq: number;
    change_type: EntityType;
  })[];
  const page = rows.slice(0, limit);
  const events: FeedEvent[] = [];
  let profile: JsonObject | null = null;
  for (const row of page) {
    if (row.change_type === "user_profile") {
      profile ??= profileState(db, userId).record;
      events.push({ entity_type: "user_profile", entity: profile });
    } else if (row.id != null) {
      events.push({ entity_type: row.change_type, entity: viewOfRow(row as ViewColumns) });
    }
  }
  return {
    events,
    cursor: page.at(-1)?.seq ?? after,
    has_more: rows.length > limit,
  };
}
