// Applying pushed operations. A create is idempotent by the record's client id; an update whose
// base is older than the record is a conflict for each field it touches that changed since
// (with another value), and its other fields are applied; a delete leaves a tombstone that
// travels in the change feed.

import { isDeepStrictEqual } from "node:util";
import { recordDefaults } from "@quorvel/domain";
import type { SqliteDatabase } from "./db.js";
import {
  findRecord,
  findRecordById,
  insertRecord,
  profileState,
  recordView,
  saveProfile,
  saveRecord,
  type EntityType,
  type RecordType,
  type StoredRecord,
} from "./sync-store.js";
import { mentionable, MAX_MENTIONS } from "./mentions.js";
import { isValidProfileField } from "./profile-schema.js";
import { nextOccurrenceOfRule } from "./recurring-todos.js";
import { findLoggedOperation, logOperation, type LoggedOperation } from "./sync-operation-log.js";
import type { JsonObject } from "./users.js";

export interface PushOperation {
  operation_id: string;
  entity_type: EntityType;
  operation: "create" | "update" | "delete";
  entity_client_id: string;
  server_id?: number | null;
  base_revision?: number | null;
  base_snapshot?: JsonObject | null;
  patch: JsonObject;
}

export interface FieldConflict {
  field: string;
  base: unknown;
  server: unknown;
  local: unknown;
}

export interface PushResult {
  operation_id: string;
  /** "deleted": the record was deleted on the service, the change is not applied. */
  status: "applied" | "duplicate" | "conflict" | "not_found" | "deleted";
  entity_type: EntityType;
  entity?: JsonObject;
  server_id: number | null;
  conflicts?: FieldConflict[];
  failed_shares: string[];
}

/** A pushed operation the service refuses as a whole; the push is answered with 422. */
export class InvalidOperation extends Error {
  constructor(readonly field: string) {
    super(field);
  }
}

const HASHTAG_COLORS = ["#e11d48", "#2563eb", "#16a34a", "#d97706", "#7c3aed", "#0891b2"];

function hashtagColor(name: string): string {
  let hash = 0;
  for (const char of name.toLowerCase()) hash = (hash * 31 + char.charCodeAt(0)) >>> 0;
  return HASHTAG_COLORS[hash % HASHTAG_COLORS.length] ?? "#888888";
}

/** One entry of `subtask_updates`: a subtask's new texts (tokens when its task became private). */
interface SubtaskUpdate {
  id: number;
  title: string;
  description: string | null;
}

const MAX_SUBTASK_UPDATES = 500;

function isSubtaskUpdate(value: unknown): value is SubtaskUpdate {
  if (value === null || typeof value !== "object" || Array.isArray(value)) return false;
  const entry = value as JsonObject;
  return (
    Number.isInteger(entry.id) &&
    typeof entry.title === "string" &&
    (entry.description === undefined ||
      entry.description === null ||
      typeof entry.description === "string") &&
    Object.keys(entry).every((key) => key === "id" || key === "title" || key === "description")
  );
}

function checkPatch(entityType: RecordType, patch: JsonObject, index: number): void {
  for (const [field, value] of Object.entries(patch)) {
    const where = `operations.${index}.patch.${field}`;
    // Not a field of the record: the texts its subtasks take along with it (checked further
    // against the task when applied).
    if (entityType === "todo" && field === "subtask_updates") {
      const valid =
        Array.isArray(value) && value.length <= MAX_SUBTASK_UPDATES && value.every(isSubtaskUpdate);
      if (!valid) throw new InvalidOperation(where);
      continue;
    }
    // The creation defaults also name the fields a push may write.
    if (!Object.hasOwn(recordDefaults(entityType), field)) throw new InvalidOperation(where);
    if (field === "title" && typeof value !== "string") throw new InvalidOperation(where);
    if ((field === "hashtags" || field === "mentions") && !Array.isArray(value)) {
      throw new InvalidOperation(where);
    }
    if (field === "mentions" && (value as unknown[]).length > MAX_MENTIONS) {
      throw new InvalidOperation(where);
    }
  }
}

function checkProfilePatch(patch: JsonObject, index: number): void {
  for (const [field, value] of Object.entries(patch)) {
    if (!isValidProfileField(field, value)) {
      throw new InvalidOperation(`operations.${index}.patch.${field}`);
    }
  }
}

/** Checks every operation before anything is applied. */
export function checkOperations(operations: readonly PushOperation[]): void {
  operations.forEach((operation, index) => {
    if (operation.entity_type === "user_profile") {
      if (operation.operation !== "update")
        throw new InvalidOperation(`operations.${index}.operation`);
      checkProfilePatch(operation.patch, index);
    } else {
      checkPatch(operation.entity_type, operation.patch, index);
    }
  });
}

export function normalizeHashtags(value: unknown): JsonObject[] {
  const result: JsonObject[] = [];
  for (const entry of Array.isArray(value) ? value : []) {
    const name =
      typeof entry === "string"
        ? entry
        : entry !== null && typeof entry === "object" && typeof entry.name === "string"
          ? (entry.name as string)
          : null;
    if (name && name.trim()) result.push({ name: name.trim(), color: hashtagColor(name.trim()) });
  }
  return result;
}

/** Mentions become {id, display_name} for people who allow this user to share with them. */
function resolveMentions(db: SqliteDatabase, userId: number, value: unknown) {
  const mentions: JsonObject[] = [];
  const failed: string[] = [];
  const seen = new Set<number>();
  for (const entry of Array.isArray(value) ? value : []) {
    const id = Number(entry !== null && typeof entry === "object" ? entry.id : entry);
    if (!Number.isInteger(id) || id === userId || seen.has(id)) continue;
    seen.add(id);
    const person = mentionable(db, userId, id);
    if (person?.allowsSharing) mentions.push({ id, display_name: person.name });
    else if (person) failed.push(person.name);
  }
  return { mentions, failed };
}

/** The stored form of a patch, with the fields that follow from it. */
function storedChange(db: SqliteDatabase, userId: number, patch: JsonObject, now: string) {
  const change: JsonObject = { ...patch };
  let failed: string[] = [];
  if ("hashtags" in patch) change.hashtags = normalizeHashtags(patch.hashtags);
  if ("mentions" in patch) {
    const resolved = resolveMentions(db, userId, patch.mentions);
    change.mentions = resolved.mentions;
    failed = resolved.failed;
  }
  if (patch.privacy === "private") change.mentions = [];
  // The service keeps a template's next occurrence for readers that do not evaluate rules.
  if ("recurrence" in patch)
    change.next_occurrence_date = nextOccurrenceOfRule(patch.recurrence, now);
  if ("is_completed" in patch && !("completed_at" in patch)) {
    change.completed_at = patch.is_completed ? now : null;
  }
  if ("is_dropped" in patch && !("dropped_at" in patch)) {
    change.dropped_at = patch.is_dropped ? now : null;
  }
  return { change, failed };
}

/** A value as the service compares it: hashtags by name, mentions by person. */
function comparable(field: string, value: unknown): unknown {
  if (!Array.isArray(value)) return value;
  if (field === "hashtags") return normalizeHashtags(value).map((tag) => tag.name);
  if (field === "mentions") {
    return value.map((entry) =>
      Number(entry !== null && typeof entry === "object" ? (entry as JsonObject).id : entry),
    );
  }
  return value;
}

/** Whether the device's base holds the field's current value: then the device saw it, whatever
 * revision its base names (a change queued after its own earlier, still unconfirmed change). */
function baseHoldsCurrent(
  field: string,
  current: unknown,
  operation: PushOperation,
  read: (record: JsonObject, field: string) => unknown,
): boolean {
  const snapshot = operation.base_snapshot;
  if (!snapshot) return false;
  const base = read(snapshot, field);
  if (base === undefined) return false;
  return isDeepStrictEqual(comparable(field, base), comparable(field, current ?? null));
}

/** Fields the update touches that changed on the service after the device's base, to another
 * value than the base and the device's own. */
function fieldConflicts(
  current: JsonObject,
  fieldRevisions: Record<string, number>,
  operation: PushOperation,
  read: (record: JsonObject, field: string) => unknown = (record, field) => record[field],
): FieldConflict[] {
  // A device that never saw a service version of the record edits after its own create.
  const base = Math.max(operation.base_revision ?? 1, 1);
  const conflicts: FieldConflict[] = [];
  for (const [field, local] of Object.entries(operation.patch)) {
    if ((fieldRevisions[field] ?? 0) <= base) continue;
    if (isDeepStrictEqual(comparable(field, current[field]), comparable(field, local))) continue;
    if (baseHoldsCurrent(field, current[field], operation, read)) continue;
    conflicts.push({
      field,
      base: operation.base_snapshot ? (read(operation.base_snapshot, field) ?? null) : null,
      server: current[field] ?? null,
      local,
    });
  }
  return conflicts;
}

function recordResult(
  operation: PushOperation,
  status: PushResult["status"],
  record: StoredRecord | null,
  extra: Partial<PushResult> = {},
): PushResult {
  return {
    operation_id: operation.operation_id,
    status,
    entity_type: operation.entity_type,
    ...(record ? { entity: recordView(record) } : {}),
    server_id: record?.id ?? null,
    failed_shares: [],
    ...extra,
  };
}

/** Sees each record a push changed, before and after (activity producers listen here). */
export type ChangeObserver = (before: JsonObject, after: StoredRecord) => void;

/**
 * A pushed `parent_todo_id` names a top-level task of the pusher's own (never the task itself), or
 * is null: nobody hangs a subtask under somebody else's task, which would put their text in that
 * person's list. Anything else refuses the whole push.
 */
function checkParent(
  db: SqliteDatabase,
  userId: number,
  operation: PushOperation,
  index: number,
  self: StoredRecord | null,
): void {
  if (!Object.hasOwn(operation.patch, "parent_todo_id")) return;
  const parentId = operation.patch.parent_todo_id;
  if (parentId === null) return;
  const parent = typeof parentId === "number" ? findRecordById(db, userId, parentId) : null;
  const valid =
    parent !== null &&
    parent.entityType === "todo" &&
    parent.deletedAt === null &&
    parent.data.parent_todo_id == null &&
    parent.id !== self?.id;
  if (!valid) throw new InvalidOperation(`operations.${index}.patch.parent_todo_id`);
}

/**
 * Writes each entry's texts onto a live subtask of `parent`, the pusher's own; an entry naming
 * any other record refuses the whole push (nobody rewrites another task's or person's texts).
 */
function applySubtaskUpdates(
  db: SqliteDatabase,
  userId: number,
  parent: StoredRecord,
  updates: readonly SubtaskUpdate[],
  privacy: "private" | "normal" | undefined,
  index: number,
  observe?: ChangeObserver,
): void {
  const subtasks = updates.map((entry) => {
    const subtask = findRecordById(db, userId, entry.id);
    const valid =
      subtask !== null &&
      subtask.entityType === "todo" &&
      subtask.deletedAt === null &&
      subtask.data.parent_todo_id === parent.id;
    if (!valid) throw new InvalidOperation(`operations.${index}.patch.subtask_updates`);
    const texts: JsonObject = { title: entry.title, description: entry.description ?? null };
    return { subtask, change: privacy === undefined ? texts : { ...texts, privacy } };
  });
  for (const { subtask, change } of subtasks) {
    const changed = Object.keys(change).filter(
      (field) => !isDeepStrictEqual(subtask.data[field], change[field]),
    );
    if (changed.length === 0) continue;
    const revision = subtask.revision + 1;
    const record = {
      ...subtask,
      revision,
      data: { ...subtask.data, ...change },
      fieldRevisions: {
        ...subtask.fieldRevisions,
        ...Object.fromEntries(changed.map((field) => [field, revision])),
      },
    };
    saveRecord(db, record);
    observe?.(subtask.data, record);
  }
}

function applyRecordOperation(
  db: SqliteDatabase,
  userId: number,
  operation: PushOperation,
  entityType: RecordType,
  now: string,
  index: number,
  observe?: ChangeObserver,
): PushResult {
  const existing =
    findRecord(db, userId, entityType, operation.entity_client_id) ??
    (typeof operation.server_id === "number"
      ? findRecordById(db, userId, operation.server_id)
      : null);
  const found = existing && existing.entityType === entityType ? existing : null;

  const { subtask_updates: subtaskUpdates, ...patch } = operation.patch;
  if (subtaskUpdates !== undefined) operation = { ...operation, patch };

  if (operation.operation === "create") {
    if (found) return recordResult(operation, "duplicate", found);
    if (subtaskUpdates !== undefined) {
      throw new InvalidOperation(`operations.${index}.patch.subtask_updates`);
    }
    if (entityType === "todo") checkParent(db, userId, operation, index, null);
    const { change, failed } = storedChange(db, userId, operation.patch, now);
    const data = { ...recordDefaults(entityType), ...change };
    const fieldRevisions = Object.fromEntries(Object.keys(data).map((field) => [field, 1]));
    const record = insertRecord(db, {
      userId,
      entityType,
      clientId: operation.entity_client_id,
      revision: 1,
      data,
      fieldRevisions,
      createdAt: now,
      deletedAt: null,
    });
    return recordResult(operation, "applied", record, { failed_shares: failed });
  }
  if (!found) return recordResult(operation, "not_found", null);
  // A deleted record takes no further change; the device learns of the deletion from the result.
  if (found.deletedAt !== null) {
    return recordResult(operation, operation.operation === "delete" ? "applied" : "deleted", found);
  }

  if (operation.operation === "delete") {
    const revision = found.revision + 1;
    const deleted = {
      ...found,
      revision,
      deletedAt: now,
      fieldRevisions: { ...found.fieldRevisions, deleted_at: revision },
    };
    saveRecord(db, deleted);
    return recordResult(operation, "applied", deleted);
  }

  if (entityType === "todo") checkParent(db, userId, operation, index, found);
  if (subtaskUpdates !== undefined) {
    // A subtask's privacy follows its task's, as for a subtask created under it: each record's
    // privacy tells a device whether its texts are tokens.
    const privacy = Object.hasOwn(patch, "privacy")
      ? patch.privacy === "private"
        ? "private"
        : "normal"
      : undefined;
    applySubtaskUpdates(
      db,
      userId,
      found,
      subtaskUpdates as SubtaskUpdate[],
      privacy,
      index,
      observe,
    );
  }
  const conflicts = fieldConflicts(found.data, found.fieldRevisions, operation);
  const conflicting = new Set(conflicts.map((conflict) => conflict.field));
  const applicable = Object.fromEntries(
    Object.entries(operation.patch).filter(([field]) => !conflicting.has(field)),
  );
  const { change, failed } = storedChange(db, userId, applicable, now);
  // A private task's text is readable only with its owner's key: it is shared with nobody.
  if ("mentions" in change && (change.privacy ?? found.data.privacy) === "private") {
    change.mentions = [];
  }
  // Someone the task is shared with may have finished it; the owner reopening or finishing it
  // makes any later finish the owner's own.
  if (
    "is_completed" in change &&
    change.is_completed !== found.data.is_completed &&
    found.data.completed_by_user_id != null
  ) {
    change.completed_by_user_id = null;
    change.completed_by_display_name = null;
  }
  const changed = Object.keys(change).filter(
    (field) => !isDeepStrictEqual(found.data[field], change[field]),
  );
  let record = found;
  if (changed.length > 0) {
    const revision = found.revision + 1;
    record = {
      ...found,
      revision,
      data: { ...found.data, ...change },
      fieldRevisions: {
        ...found.fieldRevisions,
        ...Object.fromEntries(changed.map((field) => [field, revision])),
      },
    };
    saveRecord(db, record);
    observe?.(found.data, record);
  }
  return conflicts.length > 0
    ? recordResult(operation, "conflict", record, { conflicts, failed_shares: failed })
    : recordResult(operation, "applied", record, { failed_shares: failed });
}

function profileValue(record: JsonObject, field: string): unknown {
  if (!field.startsWith("preferences.")) return record[field];
  return (record.preferences as JsonObject | undefined)?.[field.slice("preferences.".length)];
}

function applyProfileOperation(
  db: SqliteDatabase,
  userId: number,
  operation: PushOperation,
): PushResult {
  const state = profileState(db, userId);
  const clientId = state.record.client_id as string;
  const result = (
    status: PushResult["status"],
    record: JsonObject,
    conflicts?: FieldConflict[],
  ) => ({
    operation_id: operation.operation_id,
    status,
    entity_type: "user_profile" as const,
    entity: record,
    server_id: userId,
    ...(conflicts ? { conflicts } : {}),
    failed_shares: [],
  });
  if (operation.entity_client_id !== clientId)
    return { ...result("not_found", state.record), entity: undefined };

  const current: JsonObject = Object.fromEntries(
    Object.keys(operation.patch).map((field) => [field, profileValue(state.record, field)]),
  );
  const conflicts = fieldConflicts(current, state.fieldRevisions, operation, profileValue);
  const conflicting = new Set(conflicts.map((conflict) => conflict.field));
  const preferences = { ...(state.record.preferences as JsonObject) };
  const record: JsonObject = { ...state.record, preferences };
  const changed: string[] = [];
  for (const [field, value] of Object.entries(operation.patch)) {
    if (conflicting.has(field) || isDeepStrictEqual(current[field], value)) continue;
    if (field.startsWith("preferences.")) preferences[field.slice("preferences.".length)] = value;
    else record[field] = value;
    changed.push(field);
  }
  if (changed.length === 0) {
    return result(
      conflicts.length > 0 ? "conflict" : "applied",
      state.record,
      conflicts.length > 0 ? conflicts : undefined,
    );
  }
  const revision = state.revision + 1;
  const fieldRevisions = {
    ...state.fieldRevisions,
    ...Object.fromEntries(changed.map((field) => [field, revision])),
  };
  saveProfile(db, userId, record, revision, fieldRevisions);
  const saved = profileState(db, userId).record;
  return conflicts.length > 0 ? result("conflict", saved, conflicts) : result("applied", saved);
}

/** The answer to an operation applied before: its outcome then, with the record as it is now. */
function replayedResult(
  db: SqliteDatabase,
  userId: number,
  operation: PushOperation,
  logged: LoggedOperation,
): PushResult {
  const base = {
    operation_id: operation.operation_id,
    status: logged.status as PushResult["status"],
    entity_type: operation.entity_type,
    failed_shares: [],
    ...(logged.conflicts ? { conflicts: logged.conflicts } : {}),
  };
  if (operation.entity_type === "user_profile") {
    return { ...base, entity: profileState(db, userId).record, server_id: userId };
  }
  const record =
    findRecord(db, userId, operation.entity_type, operation.entity_client_id) ??
    (typeof operation.server_id === "number"
      ? findRecordById(db, userId, operation.server_id)
      : null);
  return record
    ? { ...base, entity: recordView(record), server_id: record.id }
    : { ...base, server_id: null };
}

function applyOperation(
  db: SqliteDatabase,
  userId: number,
  operation: PushOperation,
  now: string,
  index: number,
  observe?: ChangeObserver,
): PushResult {
  const logged = findLoggedOperation(db, userId, operation.operation_id);
  if (logged) return replayedResult(db, userId, operation, logged);
  const result =
    operation.entity_type === "user_profile"
      ? applyProfileOperation(db, userId, operation)
      : applyRecordOperation(db, userId, operation, operation.entity_type, now, index, observe);
  logOperation(db, userId, operation.operation_id, {
    status: result.status,
    ...(result.conflicts ? { conflicts: result.conflicts } : {}),
  });
  return result;
}

/** Applies the operations in order, all in one transaction. */
export function applyPush(
  db: SqliteDatabase,
  userId: number,
  operations: readonly PushOperation[],
  observe?: (before: JsonObject, after: StoredRecord, now: string) => void,
) {
  checkOperations(operations);
  return db.transaction(() => {
    const now = new Date().toISOString();
    const seen =
      observe && ((before: JsonObject, after: StoredRecord) => observe(before, after, now));
    return operations.map((operation, index) =>
      applyOperation(db, userId, operation, now, index, seen),
    );
  })();
}
