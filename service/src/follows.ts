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
