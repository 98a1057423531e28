// The users table and the user record the client reads (never the password hash).

import { randomBytes } from "node:crypto";
import type { SqliteDatabase } from "./db.js";

export type Role = "user" | "admin" | "super_admin";
export type JsonObject = Record<string, unknown>;

interface UserRow {
  id: number;
  email: string;
  password_hash: string;
  display_name: string | null;
  role: Role;
  avatar_kind: string | null;
  avatar_url: string | null;
  avatar_style: string | null;
  avatar_seed: string | null;
  profile_id: string;
  preferences: string;
  metadata: string;
  created_at: string;
  email_verified: number;
  encryption_key_check: string | null;
  encryption_salt: string | null;
}

/** Whether the user has set up encryption of private items, and what a device needs to check a
 * passphrase (GET "/users/me/encryption-key/status" answers the same object). */
export interface EncryptionKeyStatus {
  has_key: boolean;
  key_check: string | null;
  salt: string | null;
}

export interface UserRecord {
  id: number;
  email: string;
  display_name: string | null;
  role: Role;
  avatar_kind: string | null;
  avatar_url: string | null;
  avatar_style: string | null;
  avatar_seed: string | null;
  profile_id: string;
  preferences: JsonObject;
  metadata: JsonObject;
  created_at: string;
  encryption_key_status: EncryptionKeyStatus;
}

export interface StoredUser {
  record: UserRecord;
  passwordHash: string;
  /** The e-mail address was confirmed (or the account predates confirmation). */
  verified: boolean;
}

/** A stored JSON object column; anything else reads as an empty object. */
export function parseObject(text: string): JsonObject {
  try {
    const value: unknown = JSON.parse(text);
    return value !== null && typeof value === "object" && !Array.isArray(value)
      ? (value as JsonObject)
      : {};
  } catch {
    return {};
  }
}

function toStored(row: UserRow): StoredUser {
  const {
    password_hash: passwordHash,
    preferences,
    metadata,
    email_verified,
    encryption_key_check: keyCheck,
    encryption_salt: salt,
    // Bookkeeping of the sync contract, never part of the record.
    field_revisions: _fieldRevisions,
    ...fields
  } = row as UserRow & { field_revisions?: string };
  const hasKey = keyCheck !== null && salt !== null;
  return {
    passwordHash,
    verified: email_verified !== 0,
    record: {
      ...fields,
      preferences: parseObject(preferences),
      metadata: parseObject(metadata),
      encryption_key_status: {
        has_key: hasKey,
        key_check: hasKey ? keyCheck : null,
        salt: hasKey ? salt : null,
      },
    },
  };
}

/** Addresses are compared without surrounding blanks and case. */
export function normalizeEmail(email: string): string {
  return email.trim().toLowerCase();
}

// A user row with the encryption setup beside it.
const SELECT_USER = `SELECT users.*, keys.key_check AS encryption_key_check,
  keys.salt AS encryption_salt FROM users LEFT JOIN encryption_keys keys ON keys.user_id = users.id`;

export function findUserById(db: SqliteDatabase, id: number): StoredUser | null {
  const row = db.prepare(`${SELECT_USER} WHERE users.id = ?`).get(id) as UserRow | undefined;
  return row ? toStored(row) : null;
}

export function findUserByEmail(db: SqliteDatabase, email: string): StoredUser | null {
  const row = db.prepare(`${SELECT_USER} WHERE users.email = ?`).get(normalizeEmail(email)) as
    UserRow | undefined;
  return row ? toStored(row) : null;
}

export class EmailTakenError extends Error {}

export function insertUser(
  db: SqliteDatabase,
  fields: { email: string; passwordHash: string; displayName: string | null; verified?: boolean },
  now = new Date(),
): UserRecord {
  try {
    const result = db
      .prepare(
        `INSERT INTO users (email, password_hash, display_name, profile_id, created_at, email_verified)
         VALUES (?, ?, ?, ?, ?, ?)`,
      )
      .run(
        normalizeEmail(fields.email),
        fields.passwordHash,
        fields.displayName,
        randomBytes(9).toString("base64url"),
        now.toISOString(),
        fields.verified === false ? 0 : 1,
      );
    const created = findUserById(db, Number(result.lastInsertRowid));
    if (!created) throw new Error("The new user could not be read back");
    return created.record;
  } catch (error) {
    if ((error as { code?: string }).code === "SQLITE_CONSTRAINT_UNIQUE") {
      throw new EmailTakenError();
    }
    throw error;
  }
}

/** Sets the given preference fields and keeps the others; a null is stored as null. */
export function patchPreferences(db: SqliteDatabase, id: number, patch: JsonObject): UserRecord {
  return db.transaction(() => {
    const current = findUserById(db, id);
    if (!current) throw new Error("The user disappeared while being updated");
    const preferences = { ...current.record.preferences, ...patch };
    db.prepare("UPDATE users SET preferences = ? WHERE id = ?").run(
      JSON.stringify(preferences),
      id,
    );
    return { ...current.record, preferences };
  })();
}

export function countUsers(db: SqliteDatabase): number {
  return (db.prepare("SELECT COUNT(*) AS n FROM users").get() as { n: number }).n;
}

export function markVerified(db: SqliteDatabase, id: number): void {
  db.prepare("UPDATE users SET email_verified = 1 WHERE id = ?").run(id);
}

/** A new password ends every session of the user. */
export function replacePassword(db: SqliteDatabase, id: number, passwordHash: string): void {
  db.transaction(() => {
    db.prepare("UPDATE users SET password_hash = ? WHERE id = ?").run(passwordHash, id);
    db.prepare("DELETE FROM sessions WHERE user_id = ?").run(id);
  })();
}

/** Whether the task details show the automatic assessment: off unless switched on. */
export const showAssessments = (preferences: JsonObject): boolean =>
  preferences.show_assessments === true;
