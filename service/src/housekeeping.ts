// Rows that anyone can make the service write (challenges, proof tokens, mailed tokens, mail
// requests, failed sign-ins) are dropped once they no longer matter, each time new ones come, so
// the tables stay as small as the traffic of the last few minutes.

import type { SqliteDatabase } from "./db.js";
import { FAILURE_WINDOW_MS } from "./login-throttle.js";

export const MAIL_WINDOW_MS = 15 * 60 * 1000;
/** Expired tokens are kept this long, so that a late one is still answered "expired" or "used"
 * rather than "unknown". */
export const EXPIRED_GRACE_MS = 60 * 60 * 1000;

export function purgeExpiredRows(db: SqliteDatabase, now = new Date()): void {
  const at = new Date(now.getTime() - EXPIRED_GRACE_MS).toISOString();
  const failuresBefore = new Date(now.getTime() - FAILURE_WINDOW_MS).toISOString();
  const mailBefore = new Date(now.getTime() - MAIL_WINDOW_MS).toISOString();
  db.transaction(() => {
    db.prepare("DELETE FROM pow_challenges WHERE expires_at <= ?").run(at);
    db.prepare("DELETE FROM pow_tokens WHERE expires_at <= ?").run(at);
    db.prepare("DELETE FROM email_tokens WHERE expires_at <= ?").run(at);
    db.prepare("DELETE FROM sessions WHERE expires_at <= ?").run(now.toISOString());
    db.prepare("DELETE FROM mail_requests WHERE requested_at < ?").run(mailBefore);
    db.prepare("DELETE FROM login_failures WHERE last_at < ?").run(failuresBefore);
    db.prepare("DELETE FROM client_login_failures WHERE last_at < ?").run(failuresBefore);
  })();
}
