import { ACTIVITY_LOG_MIGRATION } from "./activity/migration.js";
import type { Migration } from "./db.js";
import { ENCRYPTION_MIGRATION } from "./encryption-migration.js";
import { FOLLOWS_MIGRATION } from "./follows.js";
import { GOALS_MIGRATION } from "./goals/migration.js";
import { SYNC_MIGRATION } from "./sync-migration.js";
import { SYNC_OPERATION_LOG_MIGRATION } from "./sync-operation-log.js";
import { THROTTLE_MIGRATION } from "./throttle-migration.js";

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
  {
    id: "0002_verification_proofs_and_mail",
    up: (db) =>
      db.exec(`
        -- Accounts made before verification existed count as verified.
        ALTER TABLE users ADD COLUMN email_verified INTEGER NOT NULL DEFAULT 1;
        CREATE TABLE pow_challenges (
          id TEXT PRIMARY KEY,
          challenge TEXT NOT NULL,
          context TEXT NOT NULL,
          difficulty INTEGER NOT NULL,
          expires_at TEXT NOT NULL,
          used INTEGER NOT NULL DEFAULT 0
        );
        -- Only the SHA-256 of a proof token is kept.
        CREATE TABLE pow_tokens (
          token_hash TEXT PRIMARY KEY,
          context TEXT NOT NULL,
          expires_at TEXT NOT NULL,
          used INTEGER NOT NULL DEFAULT 0
        );
        CREATE TABLE login_failures (
          email TEXT PRIMARY KEY COLLATE NOCASE,
          count INTEGER NOT NULL,
          last_at TEXT NOT NULL
        );
        CREATE TABLE email_tokens (
          token_hash TEXT PRIMARY KEY,
          user_id INTEGER NOT NULL REFERENCES users (id) ON DELETE CASCADE,
          purpose TEXT NOT NULL CHECK (purpose IN ('verify', 'reset')),
          expires_at TEXT NOT NULL,
          used INTEGER NOT NULL DEFAULT 0
        );
        -- Mail the stand-in "sends": kept here for people and tests to read.
        CREATE TABLE outgoing_mail (
          id INTEGER PRIMARY KEY AUTOINCREMENT,
          recipient TEXT NOT NULL COLLATE NOCASE,
          subject TEXT NOT NULL,
          body TEXT NOT NULL,
          link TEXT NOT NULL,
          created_at TEXT NOT NULL
        );
      `),
  },
  SYNC_MIGRATION,
  ENCRYPTION_MIGRATION,
  THROTTLE_MIGRATION,
  SYNC_OPERATION_LOG_MIGRATION,
  FOLLOWS_MIGRATION,
  ACTIVITY_LOG_MIGRATION,
  GOALS_MIGRATION,
];
