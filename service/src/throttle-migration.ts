import type { Migration } from "./db.js";

/**
 * Throttles: failed sign-ins per client beside those per address, the difficulty a proof token
 * was earned at, who asked for each challenge, and requests for mail; with the indexes that let
 * expired rows be purged cheaply.
 */
export const THROTTLE_MIGRATION: Migration = {
  id: "0005_throttles",
  up: (db) =>
    db.exec(`
      CREATE TABLE client_login_failures (
        client TEXT PRIMARY KEY,
        count INTEGER NOT NULL,
        last_at TEXT NOT NULL
      );
      ALTER TABLE pow_tokens ADD COLUMN difficulty INTEGER NOT NULL DEFAULT 0;
      ALTER TABLE pow_challenges ADD COLUMN client TEXT NOT NULL DEFAULT '';
      CREATE INDEX pow_challenges_by_client ON pow_challenges (client, expires_at);
      CREATE INDEX pow_challenges_by_expiry ON pow_challenges (expires_at);
      CREATE INDEX pow_tokens_by_expiry ON pow_tokens (expires_at);
      CREATE INDEX email_tokens_by_user ON email_tokens (user_id, purpose);
      CREATE INDEX email_tokens_by_expiry ON email_tokens (expires_at);
      -- One row per mail asked for, by the address asked about and by the asking client.
      CREATE TABLE mail_requests (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        address TEXT NOT NULL COLLATE NOCASE,
        client TEXT NOT NULL,
        requested_at TEXT NOT NULL
      );
      CREATE INDEX mail_requests_by_address ON mail_requests (address, requested_at);
      CREATE INDEX mail_requests_by_client ON mail_requests (client, requested_at);
      CREATE INDEX mail_requests_by_time ON mail_requests (requested_at);
      CREATE INDEX login_failures_by_time ON login_failures (last_at);
      CREATE INDEX client_login_failures_by_time ON client_login_failures (last_at);
      CREATE INDEX sessions_by_expiry ON sessions (expires_at);
    `),
};
