// Follows between users: one-directional, pending until the followed user approves (when their
// settings ask for it) and confirmed after. The followed user decides per follower whether that
// follower may share tasks with them (`allow_sharing`); nothing else grants that.

import type { Migration, SqliteDatabase } from "./db.js";
import { publicName } from "./mentions.js";

export const FOLLOWS_MIGRATION: Migration = {
  id: "0007_follows",
  up: (db) =>
    db.exec(`
      CREATE TABLE follows (
        follower_id INTEGER NOT NULL REFERENCES users (id) ON DELETE CASCADE,
        followed_id INTEGER NOT NULL REFERENCES users (id) ON DELETE CASCADE,
        status TEXT NOT NULL CHECK (status IN ('pending', 'confirmed')),
        show_in_timeline INTEGER NOT NULL DEFAULT 0,
        allow_sharing INTEGER NOT NULL DEFAULT 0,
        created_at TEXT NOT NULL,
        confirmed_at TEXT,
        PRIMARY KEY (follower_id, followed_id),
        CHECK (follower_id <> followed_id)
      );
      CREATE INDEX follows_by_followed ON follows (followed_id);
      -- The sharing permissions kept before follows existed become confirmed follows that allow it.
      INSERT INTO follows (follower_id, followed_id, status, allow_sharing, created_at, confirmed_at)
        SELECT sharer_id, user_id, 'confirmed', 1, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'),
               strftime('%Y-%m-%dT%H:%M:%fZ', 'now')
        FROM share_permissions WHERE sharer_id <> user_id;
      DROP TABLE share_permissions;
    `),
};

export interface ShareableFriend {
  id: number;
  display_name: string;
  profile_id: string;
}

/** The people `userId` follows, confirmed, who let them share tasks with them; by id. */
export function shareableFriends(db: SqliteDatabase, userId: number): ShareableFriend[] {
  const rows = db
    .prepare(
      `SELECT u.id, u.display_name, u.profile_id FROM follows f
       JOIN users u ON u.id = f.followed_id
       WHERE f.follower_id = ? AND f.status = 'confirmed' AND f.allow_sharing = 1
       ORDER BY u.id`,
    )
    .all(userId) as { id: number; display_name: string | null; profile_id: string }[];
  return rows.map((row) => ({
    id: row.id,
    display_name: publicName(row.display_name, row.profile_id),
    profile_id: row.profile_id,
  }));
}

/** How others see a user's profile, from their privacy preferences. */
export function visibilityOf(preferences: Record<string, unknown>): string {
  if (preferences.privacy_searchable_in_communities === false) return "private";
  if (preferences.privacy_require_follow_confirmation === true) return "request_only";
  return "public";
}

interface PersonRow {
  id: number;
  display_name: string | null;
  profile_id: string;
  preferences: string;
  avatar_kind: string | null;
  avatar_style: string | null;
  avatar_seed: string | null;
  avatar_url: string | null;
}

function personPreferences(row: Pick<PersonRow, "preferences">): Record<string, unknown> {
  try {
    const value: unknown = JSON.parse(row.preferences);
    return value !== null && typeof value === "object" ? (value as Record<string, unknown>) : {};
  } catch {
    return {};
  }
}

/** Someone as a list of people names them: never by e-mail address. */
function personEntry(row: PersonRow) {
  return {
    id: row.id,
    display_name: publicName(row.display_name, row.profile_id),
    profile_id: row.profile_id,
    visibility: visibilityOf(personPreferences(row)),
    avatar_kind: row.avatar_kind,
    avatar_style: row.avatar_style,
    avatar_seed: row.avatar_seed,
    avatar_url: row.avatar_url,
  };
}

const PERSON_COLUMNS = `u.id, u.display_name, u.profile_id, u.preferences, u.avatar_kind,
  u.avatar_style, u.avatar_seed, u.avatar_url`;

/** The people `userId` follows or asked to follow, in the order they were followed. */
export function followingEntries(db: SqliteDatabase, userId: number) {
  const rows = db
    .prepare(
      `SELECT ${PERSON_COLUMNS}, f.status, f.show_in_timeline FROM follows f
       JOIN users u ON u.id = f.followed_id
       WHERE f.follower_id = ? ORDER BY f.created_at, u.id`,
    )
    .all(userId) as (PersonRow & { status: string; show_in_timeline: number })[];
  return rows.map((row) => ({
    ...personEntry(row),
    follow_status: row.status,
    show_in_timeline: row.show_in_timeline === 1,
  }));
}

/** The confirmed followers of `userId`, each with whether they may share tasks with them. */
export function followerEntries(db: SqliteDatabase, userId: number) {
  const rows = db
    .prepare(
      `SELECT ${PERSON_COLUMNS}, f.confirmed_at, f.allow_sharing FROM follows f
       JOIN users u ON u.id = f.follower_id
       WHERE f.followed_id = ? AND f.status = 'confirmed' ORDER BY f.confirmed_at, u.id`,
    )
    .all(userId) as (PersonRow & { confirmed_at: string | null; allow_sharing: number })[];
  return rows.map((row) => ({
    ...personEntry(row),
    confirmed_at: row.confirmed_at,
    allow_sharing: row.allow_sharing === 1,
  }));
}

/** The requests waiting for `userId` to approve them, oldest first. */
export function requestEntries(db: SqliteDatabase, userId: number) {
  const rows = db
    .prepare(
      `SELECT ${PERSON_COLUMNS}, f.created_at FROM follows f
       JOIN users u ON u.id = f.follower_id
       WHERE f.followed_id = ? AND f.status = 'pending' ORDER BY f.created_at, u.id`,
    )
    .all(userId) as (PersonRow & { created_at: string })[];
  return rows.map((row) => {
    const person = personEntry(row);
    return {
      // A requester asks once at a time, so their id names the request.
      id: person.id,
      requester_id: person.id,
      requester_display_name: person.display_name,
      requester_profile_id: person.profile_id,
      requester_visibility: person.visibility,
      requester_avatar_kind: person.avatar_kind,
      requester_avatar_style: person.avatar_style,
      requester_avatar_seed: person.avatar_seed,
      requester_avatar_url: person.avatar_url,
      created_at: row.created_at,
    };
  });
}

export type FollowOutcome = "pending" | "confirmed" | "no_such_user";

/** `followerId` follows `followedId`: confirmed at once unless the followed user approves
 * followers first. Following again keeps the follow as it is. */
export function follow(db: SqliteDatabase, followerId: number, followedId: number): FollowOutcome {
  return db.transaction((): FollowOutcome => {
    const existing = db
      .prepare("SELECT status FROM follows WHERE follower_id = ? AND followed_id = ?")
      .get(followerId, followedId) as { status: "pending" | "confirmed" } | undefined;
    if (existing) return existing.status;
    const target = db.prepare("SELECT preferences FROM users WHERE id = ?").get(followedId) as
      Pick<PersonRow, "preferences"> | undefined;
    if (!target) return "no_such_user";
    const approves = personPreferences(target).privacy_require_follow_confirmation === true;
    const now = new Date().toISOString();
    db.prepare(
      `INSERT INTO follows (follower_id, followed_id, status, created_at, confirmed_at)
       VALUES (?, ?, ?, ?, ?)`,
    ).run(followerId, followedId, approves ? "pending" : "confirmed", now, approves ? null : now);
    return approves ? "pending" : "confirmed";
  })();
}

/** Ends a follow or withdraws a request (with the sharing permission it carried). */
export function unfollow(db: SqliteDatabase, followerId: number, followedId: number): boolean {
  return (
    db
      .prepare("DELETE FROM follows WHERE follower_id = ? AND followed_id = ?")
      .run(followerId, followedId).changes > 0
  );
}

/** The followed user confirms a pending request; false when there is none. */
export function confirmRequest(db: SqliteDatabase, followedId: number, requesterId: number) {
  return (
    db
      .prepare(
        `UPDATE follows SET status = 'confirmed', confirmed_at = ?
         WHERE follower_id = ? AND followed_id = ? AND status = 'pending'`,
      )
      .run(new Date().toISOString(), requesterId, followedId).changes > 0
  );
}

/** The followed user declines a pending request; false when there is none. */
export function declineRequest(db: SqliteDatabase, followedId: number, requesterId: number) {
  return (
    db
      .prepare(
        `DELETE FROM follows WHERE follower_id = ? AND followed_id = ? AND status = 'pending'`,
      )
      .run(requesterId, followedId).changes > 0
  );
}

/** The followed user lets a confirmed follower share tasks with them, or stops it; false when
 * that person is no confirmed follower. */
export function setSharing(
  db: SqliteDatabase,
  followedId: number,
  followerId: number,
  allow: boolean,
): boolean {
  return (
    db
      .prepare(
        `UPDATE follows SET allow_sharing = ?
         WHERE follower_id = ? AND followed_id = ? AND status = 'confirmed'`,
      )
      .run(allow ? 1 : 0, followerId, followedId).changes > 0
  );
}
