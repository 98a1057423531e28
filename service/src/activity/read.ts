// Reading a person's activity log and marking it seen. Seen is per recipient and per event key,
// up to a count: a key names a happening, not a row, so it is only ever looked up among the
// caller's own events.

import { dayFromParts, type Day } from "@quorvel/domain";
import type { SqliteDatabase } from "../db.js";
import { publicName } from "../mentions.js";
import { parseObject } from "../users.js";
import { isKnownTimeZone, wallClock } from "../date-phrases/zone.js";

/** How many events one read answers with, newest first. */
export const ACTIVITY_PAGE = 50;

interface EventRow {
  id: number;
  type: string;
  event_key: string;
  title_key: string;
  title_args: string;
  subtitle: string | null;
  actor_id: number | null;
  report_id: number | null;
  log_item_id: number | null;
  count: number;
  created_at: string;
  seen_count: number | null;
  actor_name: string | null;
  actor_profile_id: string | null;
  avatar_kind: string | null;
  avatar_style: string | null;
  avatar_seed: string | null;
  avatar_url: string | null;
}

export interface DayZone {
  timezone_name?: unknown;
  timezone_offset?: unknown;
}

/** The calendar day of a moment for the person: their zone, else their fixed offset, else UTC. */
export function dayOfMoment(iso: string, zone: DayZone): Day {
  const moment = new Date(iso);
  const name = typeof zone.timezone_name === "string" ? zone.timezone_name.trim() : "";
  if (name && isKnownTimeZone(name)) return wallClock(moment.getTime(), name).day;
  const offset = typeof zone.timezone_offset === "number" ? zone.timezone_offset : 0;
  const shifted = new Date(moment.getTime() + offset * 3_600_000);
  return dayFromParts(shifted.getUTCFullYear(), shifted.getUTCMonth() + 1, shifted.getUTCDate());
}

/** "today", "yesterday" or "date" (with the date) of a moment, seen from `now`. */
function whenArgs(at: string, now: Date, zone: DayZone): { when: string; date: Day } {
  const day = dayOfMoment(at, zone);
  const today = dayOfMoment(now.toISOString(), zone);
  const yesterday = dayOfMoment(new Date(now.getTime() - 86_400_000).toISOString(), zone);
  // Near a change of offset "yesterday" may be 23 or 25 hours back; the day strings decide.
  if (day === today) return { when: "today", date: day };
  if (day === yesterday) return { when: "yesterday", date: day };
  return { when: "date", date: day };
}

export function listActivity(db: SqliteDatabase, userId: number, zone: DayZone, now = new Date()) {
  const rows = db
    .prepare(
      `SELECT e.*, s.seen_count, u.display_name AS actor_name, u.profile_id AS actor_profile_id,
         u.avatar_kind, u.avatar_style, u.avatar_seed, u.avatar_url
       FROM activity_events e
       LEFT JOIN activity_seen s ON s.user_id = e.user_id AND s.event_key = e.event_key
       LEFT JOIN users u ON u.id = e.actor_id
       WHERE e.user_id = ? ORDER BY e.created_at DESC, e.id DESC LIMIT ?`,
    )
    .all(userId, ACTIVITY_PAGE) as EventRow[];
  return rows.map((row) => ({
    id: row.id,
    type: row.type,
    title_key: row.title_key,
    title_args: { ...parseObject(row.title_args), ...whenArgs(row.created_at, now, zone) },
    subtitle: row.subtitle,
    actor:
      row.actor_id !== null && row.actor_profile_id !== null
        ? {
            id: row.actor_id,
            display_name: publicName(row.actor_name, row.actor_profile_id),
            profile_id: row.actor_profile_id,
            avatar_kind: row.avatar_kind,
            avatar_style: row.avatar_style,
            avatar_seed: row.avatar_seed,
            avatar_url: row.avatar_url,
          }
        : null,
    timestamp: row.created_at,
    is_seen: (row.seen_count ?? 0) >= row.count,
    event_key: row.event_key,
    current_count: row.count,
    target: { report_id: row.report_id, log_item_id: row.log_item_id },
  }));
}

/**
 * Marks the caller's event with this key seen up to `count` (never beyond the count it has, so
 * later happenings stay new). A key the caller has no event for changes nothing.
 */
export function markActivitySeen(
  db: SqliteDatabase,
  userId: number,
  eventKey: string,
  count: number,
): boolean {
  const event = db
    .prepare("SELECT count FROM activity_events WHERE user_id = ? AND event_key = ?")
    .get(userId, eventKey) as { count: number } | undefined;
  if (!event) return false;
  db.prepare(
    `INSERT INTO activity_seen (user_id, event_key, seen_count) VALUES (?, ?, ?)
     ON CONFLICT (user_id, event_key) DO UPDATE
       SET seen_count = max(activity_seen.seen_count, excluded.seen_count)`,
  ).run(userId, eventKey, Math.min(count, event.count));
  return true;
}
