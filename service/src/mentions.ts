// Whom a task may mention. Only people related to the author by a follow (either way, pending or
// confirmed: the author already sees them in a list of people) can be found this way, so a push
// naming every id there is learns nothing about strangers; and people are named by their display
// name, never by their e-mail address. Of those, only the ones who let the author share with
// them are kept.

import type { SqliteDatabase } from "./db.js";

/** More people than anyone shares one task with; a longer list is refused, not trimmed. */
export const MAX_MENTIONS = 50;

export interface Mentionable {
  /** The display name, or the public profile id for someone without one. */
  name: string;
  /** They let the author share tasks with them. */
  allowsSharing: boolean;
}

/** How a person is named to others: the display name, or the public profile id without one. */
export function publicName(displayName: string | null, profileId: string): string {
  return displayName?.trim() || `@${profileId}`;
}

/** The person `id` as the author `userId` may know them; null for anyone unrelated. */
export function mentionable(db: SqliteDatabase, userId: number, id: number): Mentionable | null {
  const row = db
    .prepare(
      `SELECT u.display_name, u.profile_id,
         EXISTS (SELECT 1 FROM follows WHERE followed_id = u.id AND follower_id = @author
           AND status = 'confirmed' AND allow_sharing = 1) AS allows_sharing,
         EXISTS (SELECT 1 FROM follows WHERE (followed_id = u.id AND follower_id = @author)
           OR (followed_id = @author AND follower_id = u.id)) AS related
       FROM users u WHERE u.id = @id`,
    )
    .get({ author: userId, id }) as
    | {
        display_name: string | null;
        profile_id: string;
        allows_sharing: number;
        related: number;
      }
    | undefined;
  if (!row || !row.related) return null;
  return {
    name: publicName(row.display_name, row.profile_id),
    allowsSharing: row.allows_sharing === 1,
  };
}
