import type { Migration } from "./db.js";

/**
 * The service's schema, step by step. Append new steps with a larger id (e.g. "0002_todos");
 * never edit a step that has shipped.
 */
export const MIGRATIONS: readonly Migration[] = [
  {
    id: "0001_users_and_sessions",
    up: (db) =>
      db.exec(`
        CREATE TABLE users (
          id INTEGER PRIMARY KEY AUTOINCREMENT,
          email TEXT NOT NULL UNIQUE COLLATE NOCASE,
          password_hash TEXT NOT NULL,
          display_name TEXT,
          role TEXT NOT NULL DEFAULT 'user' CHECK (role IN ('user', 'admin', 'super_admin')),
          avatar_kind TEXT,
          avatar_url TEXT,
          avatar_style TEXT,
          avatar_seed TEXT,
          profile_id TEXT NOT NULL UNIQUE,
          preferences TEXT NOT NULL DEFAULT '{}',
          metadata TEXT NOT NULL DEFAULT '{}',
          created_at TEXT NOT NULL
        );
        -- Only the SHA-256 of a session token is kept.
        CREATE TABLE sessions (
          token_hash TEXT PRIMARY KEY,
          user_id INTEGER NOT NULL REFERENCES users (id) ON DELETE CASCADE,
          created_at TEXT NOT NULL,
          expires_at TEXT NOT NULL
        );
        CREATE INDEX sessions_by_user ON sessions (user_id);
      `),
  },
];
