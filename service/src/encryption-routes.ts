// The encryption setup of private items. The service keeps only the salt and the key check (a
// token of a fixed text under the passphrase's key); it never sees the passphrase or the key.
// A setup stands until it is reset: a second setup is refused with 409, because replacing the
// salt would make every item encrypted under the old one unreadable on every device.

import type { FastifyInstance } from "fastify";
import { requireSignedIn, signedIn } from "./authenticate.js";
import type { SqliteDatabase } from "./db.js";
import { ApiFailure } from "./errors.js";
import { logChange } from "./sync-store.js";
import { findUserById, type EncryptionKeyStatus } from "./users.js";

// A token: version byte, time, IV, at least one cipher block and the HMAC, in URL-safe base64
// with padding. The key check of a short text is about 120 characters.
const MIN_TOKEN_BYTES = 73;
const keyCheckField = {
  type: "string",
  minLength: 100,
  maxLength: 1024,
  pattern: "^gAAAAA[A-Za-z0-9_-]*={0,2}$",
} as const;

const setupSchema = {
  type: "object",
  required: ["key_check", "salt"],
  additionalProperties: false,
  properties: {
    key_check: keyCheckField,
    salt: { type: "string", pattern: "^[0-9a-f]{32}$" },
  },
} as const;

/** Shaped like a Fernet token: whole base64 quads, version 0x80, whole cipher blocks. */
export function isTokenShaped(text: string): boolean {
  if (text.length % 4 !== 0) return false;
  const bytes = Buffer.from(text, "base64url");
  return bytes.length >= MIN_TOKEN_BYTES && bytes[0] === 0x80 && (bytes.length - 57) % 16 === 0;
}

function statusOf(db: SqliteDatabase, userId: number): EncryptionKeyStatus {
  const user = findUserById(db, userId);
  if (!user) throw new Error("The user disappeared");
  return user.record.encryption_key_status;
}

export async function encryptionRoutes(app: FastifyInstance): Promise<void> {
  app.addHook("onRequest", requireSignedIn);

  app.get("/users/me/encryption-key/status", async (request) =>
    statusOf(app.db, signedIn(request).user.id),
  );

  app.post("/users/me/encryption-key/setup", { schema: { body: setupSchema } }, async (request) => {
    const userId = signedIn(request).user.id;
    const { key_check: keyCheck, salt } = request.body as { key_check: string; salt: string };
    if (!isTokenShaped(keyCheck)) {
      throw new ApiFailure(422, "invalidField", "request.error.invalidField", {
        field: "key_check",
      });
    }
    return app.db.transaction(() => {
      const inserted = app.db
        .prepare(
          `INSERT INTO encryption_keys (user_id, key_check, salt, created_at) VALUES (?, ?, ?, ?)
           ON CONFLICT (user_id) DO NOTHING`,
        )
        .run(userId, keyCheck, salt, new Date().toISOString());
      if (inserted.changes === 0) {
        throw new ApiFailure(409, "encryptionKeyExists", "encryption.error.alreadyConfigured");
      }
      // The user record carries the status; other devices learn of it from the change feed.
      logChange(app.db, userId, "user_profile", userId);
      return statusOf(app.db, userId);
    })();
  });

  // Removing a setup that is not there changes nothing and answers the same.
  app.delete("/users/me/encryption-key", async (request) => {
    const userId = signedIn(request).user.id;
    return app.db.transaction(() => {
      const removed = app.db.prepare("DELETE FROM encryption_keys WHERE user_id = ?").run(userId);
      if (removed.changes > 0) logChange(app.db, userId, "user_profile", userId);
      return statusOf(app.db, userId);
    })();
  });
}
