import type { Migration } from "./db.js";

/**
 * Tasks and log items as synchronised records, the profile's sync identity, the change log that
 * the change feed reads, and who allows whom to share tasks with them.
 */
export const SYNC_MIGRATION: Migration = {
  id: "0003_sync_records",
  up: (db) =>
    db.exec(`
      ALTER TABLE users ADD COLUMN client_id TEXT;
      ALTER TABLE users ADD COLUMN sync_revision INTEGER NOT NULL DEFAULT 1;
      -- Per changed field (a preference as "preferences.<name>"): the revision that last changed it.
      ALTER TABLE users ADD COLUMN field_revisions TEXT NOT NULL DEFAULT '{}';
      CREATE TABLE sync_records (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        user_id INTEGER NOT NULL REFERENCES users (id) ON DELETE CASCADE,
        entity_type TEXT NOT NULL CHECK (entity_type IN ('todo', 'log_item')),
        client_id TEXT NOT NULL,
        revision INTEGER NOT NULL,
        data TEXT NOT NULL,
        field_revisions TEXT NOT NULL DEFAULT '{}',
        created_at TEXT NOT NULL,
        deleted_at TEXT,
        UNIQUE (user_id, entity_type, client_id)
      );
      CREATE TABLE sync_changes (
        seq INTEGER PRIMARY KEY AUTOINCREMENT,
        user_id INTEGER NOT NULL REFERENCES users (id) ON DELETE CASCADE,
        entity_type TEXT NOT NULL,
        record_id INTEGER NOT NULL
      );
      CREATE INDEX sync_changes_by_user ON sync_changes (user_id, seq);
      CREATE TABLE share_permissions (
        user_id INTEGER NOT NULL REFERENCES users (id) ON DELETE CASCADE,
        sharer_id INTEGER NOT NULL REFERENCES users (id) ON DELETE CASCADE,
        PRIMARY KEY (user_id, sharer_id)
      );
    `),
};
