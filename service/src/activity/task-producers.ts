// Activity from tasks: when the owner finishes a task that mentions people (it is shared with
// them), each of them hears of it. A subtask is shared through its parent; an occurrence of a
// recurring task through its template. Private tasks carry no mentions, so they tell no one.

import type { SqliteDatabase } from "../db.js";
import type { JsonObject } from "../users.js";
import { publicName } from "../mentions.js";
import { findRecordById, type StoredRecord } from "../sync-store.js";
import { recordActivity } from "./record.js";

function mentionedIds(record: StoredRecord | null): number[] {
  const mentions = record?.data.mentions;
  if (!Array.isArray(mentions)) return [];
  return mentions
    .map((mention) => (mention !== null && typeof mention === "object" ? mention.id : null))
    .filter((id): id is number => typeof id === "number" && Number.isInteger(id));
}

function ownerName(db: SqliteDatabase, ownerId: number): string {
  const row = db.prepare("SELECT display_name, profile_id FROM users WHERE id = ?").get(ownerId) as
    { display_name: string | null; profile_id: string } | undefined;
  return row ? publicName(row.display_name, row.profile_id) : "";
}

/**
 * The owner finished `record` (a task or subtask of theirs; `sharedThrough` is the recurring
 * template it is an occurrence of, if any). Returns who was told.
 */
export function recordTaskFinished(
  db: SqliteDatabase,
  ownerId: number,
  record: StoredRecord,
  now: string,
  sharedThrough: StoredRecord | null = null,
): number[] {
  if (record.data.privacy === "private") return [];
  const parentId = record.data.parent_todo_id;
  const parent =
    typeof parentId === "number" ? findRecordById(db, ownerId, parentId) : sharedThrough;
  const recipients = new Set([...mentionedIds(record), ...mentionedIds(parent)]);
  recipients.delete(ownerId);
  if (recipients.size === 0) return [];
  const title = typeof record.data.title === "string" ? record.data.title : "";
  const args = { actor: ownerName(db, ownerId), todo: title };
  // Each finish of the same task (or of the same recurring template) counts on one line.
  const keyId = sharedThrough?.id ?? record.id;
  for (const userId of recipients) {
    recordActivity(
      db,
      {
        userId,
        type: "friend_finished_shared",
        eventKey: `friend_finished_shared:${keyId}`,
        titleKey: "activityLog.event.friendFinishedShared",
        titleArgs: args,
        actorId: ownerId,
      },
      now,
    );
  }
  return [...recipients];
}

/** Whether a change made `before` into a finished `after`. */
export const becameCompleted = (before: JsonObject, after: JsonObject): boolean =>
  after.is_completed === true && before.is_completed !== true;
