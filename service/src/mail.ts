// Outgoing mail of the stand-in: nothing leaves the machine; each message is kept in the
// outgoing_mail table, which the dev mailbox shows, and handed to the server's mail sink (a local
// run prints it to the terminal).

import { randomBytes } from "node:crypto";
import type { FastifyInstance, FastifyRequest } from "fastify";
import type { SqliteDatabase } from "./db.js";
import { hashToken } from "./sessions.js";
import { WEB_PREFIX } from "./web-client.js";

export type EmailTokenPurpose = "verify" | "reset";

const LIFETIMES: Record<EmailTokenPurpose, number> = {
  verify: 7 * 24 * 60 * 60 * 1000,
  reset: 60 * 60 * 1000,
};

export function issueEmailToken(
  db: SqliteDatabase,
  userId: number,
  purpose: EmailTokenPurpose,
  now = new Date(),
): string {
  const token = randomBytes(32).toString("base64url");
  db.prepare(
    "INSERT INTO email_tokens (token_hash, user_id, purpose, expires_at) VALUES (?, ?, ?, ?)",
  ).run(
    hashToken(token),
    userId,
    purpose,
    new Date(now.getTime() + LIFETIMES[purpose]).toISOString(),
  );
  return token;
}

/** Spends a mailed token; null when it is unknown, used, expired or of another purpose. */
export function consumeEmailToken(
  db: SqliteDatabase,
  token: string,
  purpose: EmailTokenPurpose,
  now = new Date(),
): number | null {
  return db.transaction(() => {
    const tokenHash = hashToken(token);
    const row = db
      .prepare("SELECT user_id, purpose, expires_at, used FROM email_tokens WHERE token_hash = ?")
      .get(tokenHash) as
      { user_id: number; purpose: string; expires_at: string; used: number } | undefined;
    if (!row || row.used || row.purpose !== purpose || row.expires_at <= now.toISOString()) {
      return null;
    }
    db.prepare("UPDATE email_tokens SET used = 1 WHERE token_hash = ?").run(tokenHash);
    return row.user_id;
  })();
}

/** Voids every unspent mailed token of a user for one purpose (the other links of a finished
 * password reset). */
export function voidEmailTokens(db: SqliteDatabase, userId: number, purpose: EmailTokenPurpose) {
  db.prepare("UPDATE email_tokens SET used = 1 WHERE user_id = ? AND purpose = ?").run(
    userId,
    purpose,
  );
}

/** The client's page for a mailed link, on the service's public origin (never on the Host a
 * request named, which the sender of the request chooses). */
export function clientLink(request: FastifyRequest, page: string, token: string): string {
  return `${request.server.publicOrigin}${WEB_PREFIX}${page}?token=${encodeURIComponent(token)}`;
}

export interface OutgoingMail {
  to: string;
  subject: string;
  body: string;
  link: string;
}

export function sendMail(server: FastifyInstance, message: OutgoingMail): void {
  server.db
    .prepare(
      "INSERT INTO outgoing_mail (recipient, subject, body, link, created_at) VALUES (?, ?, ?, ?, ?)",
    )
    .run(message.to, message.subject, message.body, message.link, new Date().toISOString());
  server.mailSink?.(message);
}

/** The terminal lines of a local run for one message: who, what, and the link to open. */
export function mailLines(message: OutgoingMail, mailbox?: string): string {
  const more = mailbox ? `\n  every mail sent: ${mailbox}` : "";
  return `\nmail to ${message.to}: ${message.subject}\n  ${message.link}${more}\n\n`;
}
