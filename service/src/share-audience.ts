// Who sees a task besides its owner: the people it (or, for a subtask, its parent) mentions, as
// long as they still let the owner share with them. The permission is read at every access, so
// switching it off (or the owner unfollowing them) withdraws what was shared before, and switching
// it on again brings it back; the owner's task keeps its mentions either way.

import type { SqliteDatabase } from "./db.js";
import { findRecordById, type StoredRecord } from "./sync-store.js";
import type { JsonObject } from "./users.js";

/** The ids a task's `mentions` name (entries may be {id, display_name} or bare ids). */
export function mentionedIds(data: JsonObject | undefined): number[] {
  const mentions = data?.mentions;
  if (!Array.isArray(mentions)) return [];
  return mentions
    .map((mention) =>
      Number(
        mention !== null && typeof mention === "object" ? (mention as JsonObject).id : mention,
      ),
    )
    .filter((id) => Number.isInteger(id));
}

/** Whether `userId` lets `ownerId` share tasks with them now: a confirmed follow of them by the
 * owner with their permission on it. */
export function mayShareWith(db: SqliteDatabase, ownerId: number, userId: number): boolean {
  const row = db
    .prepare(
      `SELECT 1 FROM follows WHERE follower_id = ? AND followed_id = ?
         AND status = 'confirmed' AND allow_sharing = 1`,
    )
    .get(ownerId, userId);
  return row !== undefined;
}

/** The people besides the owner who see `record` now; `before` adds those its earlier version
 * mentioned (a person removed from a task hears that it left their list). */
export function sharedAudience(
  db: SqliteDatabase,
  record: StoredRecord,
  before?: JsonObject,
): number[] {
  const parentId = record.data.parent_todo_id;
  const parent = typeof parentId === "number" ? findRecordById(db, record.userId, parentId) : null;
  const named = new Set([
    ...mentionedIds(record.data),
    ...mentionedIds(before),
    ...mentionedIds(parent?.data),
  ]);
  named.delete(record.userId);
  return [...named].filter((userId) => mayShareWith(db, record.userId, userId));
}
