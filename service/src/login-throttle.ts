// Failed sign-ins, counted per address and per client over a sliding window. An attempt is
// counted before its password is checked, in the same synchronous step that reads the counts, so
// parallel guesses cannot all see the count from before any of them. The proof demanded after
// repeated failures grows harder as a client's failures grow.

import type { AuthSettings } from "./config.js";
import type { SqliteDatabase } from "./db.js";
import { normalizeEmail } from "./users.js";

export const FAILURE_WINDOW_MS = 15 * 60 * 1000;
/** At most this many hex digits (16⁴ times the work) are added to the configured difficulty. */
export const MAX_EXTRA_DIFFICULTY = 4;
const MAX_DIFFICULTY = 16;

export interface FailureCounts {
  address: number;
  client: number;
}

const since = (now: Date) => new Date(now.getTime() - FAILURE_WINDOW_MS).toISOString();

function readCount(db: SqliteDatabase, table: string, column: string, key: string, now: Date) {
  const row = db
    .prepare(`SELECT count FROM ${table} WHERE ${column} = ? AND last_at >= ?`)
    .get(key, since(now)) as { count: number } | undefined;
  return row?.count ?? 0;
}

export function clientFailures(db: SqliteDatabase, client: string, now = new Date()): number {
  return readCount(db, "client_login_failures", "client", client, now);
}

export function recentFailures(
  db: SqliteDatabase,
  email: string,
  client: string,
  now = new Date(),
): FailureCounts {
  return {
    address: readCount(db, "login_failures", "email", normalizeEmail(email), now),
    client: clientFailures(db, client, now),
  };
}

function increment(db: SqliteDatabase, table: string, column: string, key: string, now: Date) {
  db.prepare(
    `INSERT INTO ${table} (${column}, count, last_at) VALUES (@key, 1, @now)
     ON CONFLICT (${column}) DO UPDATE
       SET count = CASE WHEN last_at < @since THEN 1 ELSE count + 1 END, last_at = @now`,
  ).run({ key, now: now.toISOString(), since: since(now) });
}

/** Counts an attempt as failed until its password proves otherwise. */
export function countAttempt(db: SqliteDatabase, email: string, client: string, now = new Date()) {
  db.transaction(() => {
    increment(db, "login_failures", "email", normalizeEmail(email), now);
    increment(db, "client_login_failures", "client", client, now);
  })();
}

/** A right password: the address starts afresh, and the client's attempt is taken back (its
 * other failures stay, so that one good account does not launder guesses at others). */
export function countSuccess(db: SqliteDatabase, email: string, client: string): void {
  db.transaction(() => {
    db.prepare("DELETE FROM login_failures WHERE email = ?").run(normalizeEmail(email));
    db.prepare("UPDATE client_login_failures SET count = MAX(count - 1, 0) WHERE client = ?").run(
      client,
    );
  })();
}

export function proofDemanded(settings: AuthSettings, failures: FailureCounts): boolean {
  return (
    failures.address >= settings.loginFailuresBeforeProof ||
    failures.client >= settings.clientLoginFailuresBeforeProof
  );
}

/** The difficulty a sign-in proof needs: one more digit per further run of a client's failures. */
export function loginDifficulty(settings: AuthSettings, clientFailureCount: number): number {
  const step = Math.max(1, settings.clientLoginFailuresBeforeProof);
  const extra = Math.min(MAX_EXTRA_DIFFICULTY, Math.floor(clientFailureCount / step));
  return Math.min(MAX_DIFFICULTY, settings.powDifficulty + extra);
}
