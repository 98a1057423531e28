import type { Migration } from "./db.js";

/**
 * Per user, the encryption setup of private items: the salt of the key derivation and the
 * encrypted key check by which a device recognises the right passphrase. The passphrase and the
 * key never reach the service.
 */
export const ENCRYPTION_MIGRATION: Migration = {
  id: "0004_encryption_keys",
  up: (db) =>
    db.exec(`
      CREATE TABLE encryption_keys (
        user_id INTEGER PRIMARY KEY REFERENCES users (id) ON DELETE CASCADE,
        key_check TEXT NOT NULL,
        salt TEXT NOT NULL,
        created_at TEXT NOT NULL
      );
    `),
};
