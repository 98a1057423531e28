// Activity from tasks: when a task shared with people is finished, everyone who sees it hears of
// it but the one who finished it: finished by its owner, the people it is shared with are told;
// finished by one of them, the owner ("your todo") and the others are. A subtask is shared
// through its parent; an occurrence of a recurring task through its template. Private tasks carry
// no mentions, so they tell no one.

import type { SqliteDatabase } from "../db.js";
import type { JsonObject } from "../users.js";
import { publicName } from "../mentions.js";
import { sharedAudience } from "../share-audience.js";
import type { StoredRecord } from "../sync-store.js";
import { recordActivity } from "./record.js";

function displayName(db: SqliteDatabase, ownerId: number): string {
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
  // An occurrence is shared through its template: the template's people count as its own.
  const recipients = new Set(sharedAudience(db, record, sharedThrough?.data));
  if (recipients.size === 0) return [];
  const title = typeof record.data.title === "string" ? record.data.title : "";
  const args = { actor: displayName(db, ownerId), todo: title };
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

/** Someone a task is shared with (`actorId`) finished it: its owner and the others who see it are
 * told. Returns who was told. */
export function recordSharedFinish(
  db: SqliteDatabase,
  outcome: { record: StoredRecord; audience: readonly number[] },
  actorId: number,
): number[] {
  const { record } = outcome;
  const now = new Date().toISOString();
  const title = typeof record.data.title === "string" ? record.data.title : "";
  const args = { actor: displayName(db, actorId), todo: title };
  const told: number[] = [];
  for (const userId of new Set(outcome.audience)) {
    if (userId === actorId) continue;
    const mine = userId === record.userId;
    const type = mine ? "friend_finished_mine" : "friend_finished_shared";
    recordActivity(
      db,
      {
        userId,
        type,
        eventKey: `${type}:${record.id}`,
        titleKey: mine
          ? "activityLog.event.friendFinishedMine"
          : "activityLog.event.friendFinishedShared",
        titleArgs: args,
        actorId,
      },
      now,
    );
    told.push(userId);
  }
  return told;
}
