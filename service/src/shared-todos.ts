// Tasks other people share with the caller by mentioning them. A subtask is shared through its
// parent. The people a task is shared with may work on it (finish it, drop it, edit its text and
// dates, pin it or move it out of Today, add subtasks) but not decide what only its owner decides:
// who it is shared with, its privacy, its coach, theme, recurrence or where it hangs. Their changes
// are written as the owner's push writes them (a new revision naming the changed fields, in the
// owner's change feed), so the owner's devices pull them and meet a stale queued change to the
// same field as a conflict.

import { randomUUID } from "node:crypto";
import { parseDay, parseTimestamp, TODO_DEFAULTS } from "@quorvel/domain";
import type { SqliteDatabase } from "./db.js";
import { ApiFailure } from "./errors.js";
import { publicName } from "./mentions.js";
import { mayShareWith, mentionedIds, sharedAudience } from "./share-audience.js";
import { normalizeHashtags } from "./sync-push.js";
import {
  findRecordById,
  findRecordOfAnyOwner,
  insertRecord,
  recordView,
  updateRecord,
  type StoredRecord,
} from "./sync-store.js";
import type { JsonObject } from "./users.js";

/** Longer than any title a person types; a longer one is refused, not cut. */
export const MAX_TITLE = 2000;

/** The fields a person a task is shared with may send. `mentions` only unchanged (the title
 * editor sends them back with the title); `completed_at` with or after a completion. */
export const SHAREE_FIELDS = new Set([
  "title",
  "description",
  "hashtags",
  "mentions",
  "is_completed",
  "completed_at",
  "is_dropped",
  "due_date",
  "due_time",
  "finish_between_start",
  "finish_between_end",
  "someday",
  "hide_from_agenda",
  "duration_minutes",
  "icon",
  // Where it shows on the home screen: pinned to a day, or moved out of Today.
  "pinned_to_today_date",
  "is_stale",
]);

const notFound = () => new ApiFailure(404, "todoNotFound", "todo.error.notFound");
const ownerOnly = (field: string) =>
  new ApiFailure(403, "ownerOnlyField", "todo.error.ownerOnlyField", { field });
const invalid = (field: string) =>
  new ApiFailure(422, "invalidField", "request.error.invalidField", { field });

const isLiveTodo = (record: StoredRecord | null): record is StoredRecord =>
  record !== null && record.entityType === "todo" && record.deletedAt === null;

/** The live parent of a subtask (same owner), or null. */
function parentOf(db: SqliteDatabase, record: StoredRecord): StoredRecord | null {
  const parentId = record.data.parent_todo_id;
  if (typeof parentId !== "number") return null;
  const parent = findRecordById(db, record.userId, parentId);
  return isLiveTodo(parent) ? parent : null;
}

/**
 * A live task or subtask of someone else that is shared with `userId`: it mentions them or, for
 * a subtask, its live parent does, and the caller still lets its owner share with them. Anything
 * else (unknown, deleted, the caller's own, never or no longer shared) is "not found", so nobody
 * learns what exists beyond what is shared with them.
 */
export function sharedRecord(db: SqliteDatabase, userId: number, id: number): StoredRecord {
  const record = findRecordOfAnyOwner(db, id);
  // A private task is readable only with its owner's key, so it is shared with nobody.
  if (!isLiveTodo(record) || record.userId === userId || record.data.privacy === "private") {
    throw notFound();
  }
  const isSubtask = record.data.parent_todo_id != null;
  const parent = isSubtask ? parentOf(db, record) : null;
  if (isSubtask && (parent === null || parent.data.privacy === "private")) throw notFound();
  const sharedWith = new Set([...mentionedIds(record.data), ...mentionedIds(parent?.data)]);
  if (!sharedWith.has(userId) || !mayShareWith(db, record.userId, userId)) throw notFound();
  return record;
}

function displayName(db: SqliteDatabase, userId: number): string {
  const row = db.prepare("SELECT display_name, profile_id FROM users WHERE id = ?").get(userId) as
    { display_name: string | null; profile_id: string } | undefined;
  return row ? publicName(row.display_name, row.profile_id) : "";
}

function liveSubtasks(db: SqliteDatabase, parent: StoredRecord): StoredRecord[] {
  return (
    db
      .prepare(
        `SELECT id FROM sync_records
         WHERE user_id = ? AND entity_type = 'todo' AND deleted_at IS NULL
           AND json_extract(data, '$.parent_todo_id') = ?
         ORDER BY COALESCE(json_extract(data, '$.subtask_position'), 1e18), created_at, id`,
      )
      .all(parent.userId, parent.id) as { id: number }[]
  )
    .map((row) => findRecordById(db, parent.userId, row.id))
    .filter(isLiveTodo);
}

/** A shared record as the people it is shared with read it. */
export function sharedView(db: SqliteDatabase, record: StoredRecord): JsonObject {
  const sharer = displayName(db, record.userId);
  const parent = record.data.parent_todo_id != null ? parentOf(db, record) : null;
  if (parent) {
    return { ...recordView(record), sharer_display_name: sharer, parent_title: parent.data.title };
  }
  // A private subtask's text is readable only with the owner's key.
  const readable = liveSubtasks(db, record).filter((subtask) => subtask.data.privacy !== "private");
  const subtasks = readable.map((subtask): JsonObject => ({
    ...(recordView(subtask) as JsonObject),
    sharer_display_name: sharer,
    parent_title: record.data.title,
  }));
  const counted = subtasks.filter((subtask) => subtask.is_dropped !== true);
  return {
    ...recordView(record),
    sharer_display_name: sharer,
    subtasks,
    subtask_progress:
      counted.length > 0
        ? {
            completed: counted.filter((s) => s.is_completed === true).length,
            total: counted.length,
          }
        : null,
  };
}

/** Everything shared with `userId`: tasks that mention them (with their subtasks), and subtasks
 * that mention them under a parent that does not. */
export function sharedTodos(db: SqliteDatabase, userId: number): JsonObject[] {
  const ids = db
    .prepare(
      `SELECT DISTINCT r.id FROM sync_records r, json_each(r.data, '$.mentions') m
       WHERE r.entity_type = 'todo' AND r.deleted_at IS NULL AND r.user_id <> ?
         AND json_extract(r.data, '$.privacy') IS NOT 'private'
         AND json_extract(m.value, '$.id') = ?
         AND EXISTS (SELECT 1 FROM follows f
           WHERE f.follower_id = r.user_id AND f.followed_id = ?
             AND f.status = 'confirmed' AND f.allow_sharing = 1)
       ORDER BY r.id`,
    )
    .all(userId, userId, userId) as { id: number }[];
  const shared: JsonObject[] = [];
  for (const { id } of ids) {
    const record = findRecordOfAnyOwner(db, id);
    if (!isLiveTodo(record)) continue;
    if (record.data.parent_todo_id != null) {
      const parent = parentOf(db, record);
      // Listed under its parent when that is shared too; gone with a vanished parent.
      if (!parent || parent.data.privacy === "private") continue;
      if (mentionedIds(parent.data).includes(userId)) continue;
    }
    shared.push(sharedView(db, record));
  }
  return shared;
}

const sameIds = (a: number[], b: number[]) =>
  a.length === b.length && [...a].sort().join() === [...b].sort().join();

/** Refuses a patch the caller may not send; the schema has checked the values' shapes. */
function checkPatch(record: StoredRecord, patch: JsonObject, now: number): void {
  for (const field of Object.keys(patch)) {
    if (!Object.hasOwn(TODO_DEFAULTS, field)) {
      throw new ApiFailure(422, "unknownField", "request.error.unknownField", { field });
    }
    if (!SHAREE_FIELDS.has(field)) throw ownerOnly(field);
  }
  if ("mentions" in patch && !sameIds(mentionedIds(patch), mentionedIds(record.data))) {
    throw ownerOnly("mentions");
  }
  const days = ["due_date", "finish_between_start", "finish_between_end", "pinned_to_today_date"];
  for (const field of days) {
    if (patch[field] != null && parseDay(patch[field]) === null) throw invalid(field);
  }
  if (patch.completed_at != null) {
    const at = parseTimestamp(patch.completed_at);
    // A minute's grace for a device clock a little ahead.
    if (at === null || at > now + 60_000) throw invalid("completed_at");
  }
}

/** The stored change a shared patch makes, with what follows from it. */
function storedChange(patch: JsonObject, record: StoredRecord, actor: JsonObject, now: string) {
  const { mentions: _unchanged, ...change } = patch;
  if ("hashtags" in change) change.hashtags = normalizeHashtags(change.hashtags);
  if (typeof change.due_time === "string" && change.due_time.length === 5) {
    change.due_time = `${change.due_time}:00`;
  }
  if (change.is_completed === true && record.data.is_completed !== true) {
    change.completed_at ??= now;
    change.completed_by_user_id = actor.id;
    change.completed_by_display_name = actor.name;
  } else if (change.is_completed === false) {
    change.completed_at = null;
    change.completed_by_user_id = null;
    change.completed_by_display_name = null;
  }
  if (change.is_dropped === true && record.data.is_dropped !== true) change.dropped_at = now;
  if (change.is_dropped === false) change.dropped_at = null;
  return change;
}

export interface SharedChangeOutcome {
  record: StoredRecord;
  before: JsonObject;
  /** Everyone who sees the task: its owner and the people it is shared with. */
  audience: number[];
}

/** Applies a shared patch (and drops or restores the open subtasks with a dropped task). */
export function applySharedChange(
  db: SqliteDatabase,
  userId: number,
  id: number,
  patch: JsonObject,
): SharedChangeOutcome {
  return db.transaction(() => {
    const found = sharedRecord(db, userId, id);
    checkPatch(found, patch, Date.now());
    const now = new Date().toISOString();
    const actor = { id: userId, name: displayName(db, userId) };
    const record = updateRecord(db, found, storedChange(patch, found, actor, now));
    if (found.data.parent_todo_id == null && "is_dropped" in patch) {
      const dropping = patch.is_dropped === true;
      for (const subtask of liveSubtasks(db, record)) {
        if (subtask.data.is_completed === true) continue;
        if (dropping && subtask.data.is_dropped !== true) {
          updateRecord(db, subtask, { is_dropped: true, dropped_at: now });
        } else if (!dropping && subtask.data.is_dropped === true) {
          updateRecord(db, subtask, { is_dropped: false, dropped_at: null });
        }
      }
    }
    return { record, before: found.data, audience: [record.userId, ...sharedAudience(db, record)] };
  })();
}

/** A subtask the caller adds to a task shared with them: the task's owner owns it. */
export function createSharedSubtask(
  db: SqliteDatabase,
  userId: number,
  id: number,
  title: string,
): SharedChangeOutcome {
  return db.transaction(() => {
    const parent = sharedRecord(db, userId, id);
    if (parent.data.parent_todo_id != null) {
      throw new ApiFailure(422, "notASubtaskParent", "todo.error.notASubtaskParent");
    }
    // Appended: after the last numbered subtask, or among the unnumbered ones (which come last,
    // oldest first) when there are any.
    const positions = liveSubtasks(db, parent).map((s) => s.data.subtask_position);
    const numbered = positions.filter((p): p is number => typeof p === "number");
    const position = numbered.length === positions.length ? Math.max(-1, ...numbered) + 1 : null;
    const now = new Date().toISOString();
    const data: JsonObject = {
      ...TODO_DEFAULTS,
      title,
      parent_todo_id: parent.id,
      subtask_position: position,
    };
    const record = insertRecord(db, {
      userId: parent.userId,
      entityType: "todo",
      clientId: randomUUID(),
      revision: 1,
      data,
      fieldRevisions: Object.fromEntries(Object.keys(data).map((field) => [field, 1])),
      createdAt: now,
      deletedAt: null,
    });
    return { record, before: {}, audience: [parent.userId, ...sharedAudience(db, record)] };
  })();
}
