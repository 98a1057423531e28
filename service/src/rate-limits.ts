// Limits on requests anyone may send without an account. Each is counted by what the request
// names (an address) and by who sends it (the client), never by whether an account exists, so a
// refusal tells nothing about accounts.

import type { SqliteDatabase } from "./db.js";
import { ApiFailure } from "./errors.js";
import { MAIL_WINDOW_MS, purgeExpiredRows } from "./housekeeping.js";
import { normalizeEmail } from "./users.js";

/** Mails one address may be sent on request within the window. */
export const MAIL_REQUESTS_PER_ADDRESS = 3;
/** Mail requests one client may make within the window, whatever the addresses. */
export const MAIL_REQUESTS_PER_CLIENT = 20;
/** Challenges one client may hold unanswered at a time. */
export const OPEN_CHALLENGES_PER_CLIENT = 60;

export function tooManyRequests(): ApiFailure {
  return new ApiFailure(429, "tooManyRequests", "request.error.rateLimited");
}

/** Admits one request for mail to `address` from `client`, or refuses it with 429. */
export function admitMailRequest(
  db: SqliteDatabase,
  address: string,
  client: string,
  now = new Date(),
): void {
  purgeExpiredRows(db, now);
  const since = new Date(now.getTime() - MAIL_WINDOW_MS).toISOString();
  const email = normalizeEmail(address);
  db.transaction(() => {
    const count = (column: string, key: string) =>
      (
        db
          .prepare(
            `SELECT COUNT(*) AS n FROM mail_requests WHERE ${column} = ? AND requested_at >= ?`,
          )
          .get(key, since) as { n: number }
      ).n;
    if (
      count("address", email) >= MAIL_REQUESTS_PER_ADDRESS ||
      count("client", client) >= MAIL_REQUESTS_PER_CLIENT
    ) {
      throw tooManyRequests();
    }
    db.prepare("INSERT INTO mail_requests (address, client, requested_at) VALUES (?, ?, ?)").run(
      email,
      client,
      now.toISOString(),
    );
  })();
}

/** Refuses a new challenge while the client holds too many unanswered ones. */
export function admitChallenge(db: SqliteDatabase, client: string, now = new Date()): void {
  purgeExpiredRows(db, now);
  const open = (
    db
      .prepare(
        "SELECT COUNT(*) AS n FROM pow_challenges WHERE client = ? AND used = 0 AND expires_at > ?",
      )
      .get(client, now.toISOString()) as { n: number }
  ).n;
  if (open >= OPEN_CHALLENGES_PER_CLIENT) throw tooManyRequests();
}
