// Sessions: a random token goes to the client (cookie, or the desktop token); the database keeps
// only its SHA-256, so a copy of the database cannot sign anyone in.

import { createHash, randomBytes } from "node:crypto";
import type { SqliteDatabase } from "./db.js";

export const SESSION_COOKIE = "quorvel_session";
export const SESSION_LIFETIME_MS = 30 * 24 * 60 * 60 * 1000;

export interface Session {
  tokenHash: string;
  userId: number;
}

export function hashToken(token: string): string {
  return createHash("sha256").update(token, "utf8").digest("hex");
}

export function createSession(db: SqliteDatabase, userId: number, now = new Date()): string {
  const token = randomBytes(32).toString("base64url");
  db.prepare(
    "INSERT INTO sessions (token_hash, user_id, created_at, expires_at) VALUES (?, ?, ?, ?)",
  ).run(
    hashToken(token),
    userId,
    now.toISOString(),
    new Date(now.getTime() + SESSION_LIFETIME_MS).toISOString(),
  );
  return token;
}

export function findSession(db: SqliteDatabase, token: string, now = new Date()): Session | null {
  if (!token) return null;
  const tokenHash = hashToken(token);
  const row = db
    .prepare("SELECT user_id, expires_at FROM sessions WHERE token_hash = ?")
    .get(tokenHash) as { user_id: number; expires_at: string } | undefined;
  if (!row) return null;
  if (row.expires_at <= now.toISOString()) {
    deleteSession(db, tokenHash);
    return null;
  }
  return { tokenHash, userId: row.user_id };
}

export function deleteSession(db: SqliteDatabase, tokenHash: string): void {
  db.prepare("DELETE FROM sessions WHERE token_hash = ?").run(tokenHash);
}
