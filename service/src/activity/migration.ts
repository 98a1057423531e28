// The activity log's tables: one row per (recipient, event key), whose count grows each time the
// same thing happens again, and how far each recipient has seen each key.

import type { SqliteDatabase } from "../db.js";

export const ACTIVITY_LOG_MIGRATION = {
  id: "0008_activity_log",
  up: (db: SqliteDatabase) =>
    db.exec(`
      CREATE TABLE activity_events (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        user_id INTEGER NOT NULL REFERENCES users (id) ON DELETE CASCADE,
        event_key TEXT NOT NULL,
        type TEXT NOT NULL,
        title_key TEXT NOT NULL,
        title_args TEXT NOT NULL,
        subtitle TEXT,
        actor_id INTEGER REFERENCES users (id) ON DELETE SET NULL,
        report_id INTEGER,
        log_item_id INTEGER,
        count INTEGER NOT NULL,
        created_at TEXT NOT NULL,
        UNIQUE (user_id, event_key)
      );
      CREATE INDEX activity_events_by_user ON activity_events (user_id, created_at);
      CREATE TABLE activity_seen (
        user_id INTEGER NOT NULL REFERENCES users (id) ON DELETE CASCADE,
        event_key TEXT NOT NULL,
        seen_count INTEGER NOT NULL,
        PRIMARY KEY (user_id, event_key)
      );
    `),
};
