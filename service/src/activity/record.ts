// Adding to a person's activity log. Every feature that sees one user do something another user
// should hear of calls `recordActivity`; the same event key again bumps that event's count and
// makes it new, so a repeated happening is one line ("3 new comments") rather than three.

import type { SqliteDatabase } from "../db.js";
import type { NotificationHub } from "../notifications.js";

export type ActivityType =
  | "unread_comment"
  | "friend_finished_mine"
  | "friend_finished_shared"
  | "new_report_comments"
  | "new_report_reactions"
  | "new_report_views"
  | "new_profile_views"
  | "friend_activity_aggregate"
  | "friend_public_item"
  | "friend_finished_summary"
  | "friend_created_summary";

export interface ActivityInput {
  /** Who is told. */
  userId: number;
  type: ActivityType;
  /** Stable per happening: the same key again counts up instead of adding a line. */
  eventKey: string;
  titleKey: string;
  /** Interpolation values of the title (`actor`, `todo`, `report`, `summary`, `emoji`, `count`). */
  titleArgs: Record<string, string | number>;
  subtitle?: string | null;
  actorId?: number | null;
  reportId?: number | null;
  logItemId?: number | null;
}

/** Files the event (or counts it again); the caller announces it once its transaction holds. */
export function recordActivity(db: SqliteDatabase, input: ActivityInput, now: string): void {
  db.prepare(
    `INSERT INTO activity_events (user_id, event_key, type, title_key, title_args, subtitle,
       actor_id, report_id, log_item_id, count, created_at)
     VALUES (@userId, @eventKey, @type, @titleKey, @titleArgs, @subtitle, @actorId, @reportId,
       @logItemId, 1, @now)
     ON CONFLICT (user_id, event_key) DO UPDATE SET
       type = excluded.type, title_key = excluded.title_key, title_args = excluded.title_args,
       subtitle = excluded.subtitle, actor_id = excluded.actor_id,
       report_id = excluded.report_id, log_item_id = excluded.log_item_id,
       count = activity_events.count + 1, created_at = excluded.created_at`,
  ).run({
    userId: input.userId,
    eventKey: input.eventKey,
    type: input.type,
    titleKey: input.titleKey,
    titleArgs: JSON.stringify(input.titleArgs),
    subtitle: input.subtitle ?? null,
    actorId: input.actorId ?? null,
    reportId: input.reportId ?? null,
    logItemId: input.logItemId ?? null,
    now,
  });
}

/** Tells each recipient's open windows that their log changed. */
export function announceActivity(hub: NotificationHub, recipients: Iterable<number>): void {
  for (const userId of new Set(recipients)) hub.notify(userId, "activity_log_updated");
}
