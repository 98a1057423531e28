// Proof of work: a challenge is handed out for one context ("login", "register",
// "password_reset"); a nonce whose SHA-256 of "challenge:nonce" starts with enough zero hex
// digits is traded for a token that one request of that context may spend, once.

import { createHash, randomBytes, randomUUID } from "node:crypto";
import type { FastifyInstance } from "fastify";
import type { SqliteDatabase } from "./db.js";
import { ApiFailure } from "./errors.js";
import { clientFailures, loginDifficulty } from "./login-throttle.js";
import { admitChallenge } from "./rate-limits.js";
import { hashToken } from "./sessions.js";

export const POW_CONTEXTS = ["login", "register", "password_reset"] as const;
export type PowContext = (typeof POW_CONTEXTS)[number];

const CHALLENGE_LIFETIME_MS = 10 * 60 * 1000;
const TOKEN_LIFETIME_MS = 5 * 60 * 1000;
const TOKEN_PATTERN = /^[A-Za-z0-9_-]{43}$/;

/** Whether the hex digest starts with `difficulty` zero digits. */
export function meetsDifficulty(hexDigest: string, difficulty: number): boolean {
  return hexDigest.slice(0, Math.max(0, difficulty)) === "0".repeat(Math.max(0, difficulty));
}

export const powTokenField = { type: "string", maxLength: 4096 } as const;

export function proofRequired(): ApiFailure {
  return new ApiFailure(428, "powRequired", "auth.pow.required");
}

/** Spends a proof token for one request of `context`; refuses used, expired and foreign ones.
 * Returns the difficulty the token was earned at. */
export function consumeProofToken(
  db: SqliteDatabase,
  token: string | undefined,
  context: PowContext,
  now = new Date(),
): number {
  if (token === undefined || token === "") throw proofRequired();
  if (!TOKEN_PATTERN.test(token)) {
    throw new ApiFailure(400, "powMalformedToken", "auth.pow.malformedToken");
  }
  return db.transaction(() => {
    const tokenHash = hashToken(token);
    const row = db
      .prepare("SELECT context, difficulty, expires_at, used FROM pow_tokens WHERE token_hash = ?")
      .get(tokenHash) as
      { context: string; difficulty: number; expires_at: string; used: number } | undefined;
    if (!row) throw new ApiFailure(400, "powInvalidToken", "auth.pow.invalidToken");
    if (row.used) throw new ApiFailure(400, "powTokenUsed", "auth.pow.tokenUsed");
    if (row.expires_at <= now.toISOString()) {
      throw new ApiFailure(400, "powTokenExpired", "auth.pow.tokenExpired");
    }
    if (row.context !== context) {
      throw new ApiFailure(400, "powContextMismatch", "auth.pow.contextMismatch");
    }
    db.prepare("UPDATE pow_tokens SET used = 1 WHERE token_hash = ?").run(tokenHash);
    return row.difficulty;
  })();
}

const contextSchema = { type: "string", enum: [...POW_CONTEXTS] } as const;

export async function proofOfWorkRoutes(app: FastifyInstance): Promise<void> {
  // Anyone may ask: the proof is what stands in for knowing who asks.
  app.get(
    "/auth/pow/challenge",
    {
      schema: {
        querystring: {
          type: "object",
          required: ["context"],
          properties: { context: contextSchema },
        },
      },
    },
    async (request) => {
      const { context } = request.query as { context: PowContext };
      admitChallenge(app.db, request.ip);
      const id = randomUUID();
      const challenge = randomBytes(16).toString("hex");
      const difficulty =
        context === "login"
          ? loginDifficulty(app.authSettings, clientFailures(app.db, request.ip))
          : app.authSettings.powDifficulty;
      app.db
        .prepare(
          `INSERT INTO pow_challenges (id, challenge, context, difficulty, expires_at, client)
           VALUES (?, ?, ?, ?, ?, ?)`,
        )
        .run(
          id,
          challenge,
          context,
          difficulty,
          new Date(Date.now() + CHALLENGE_LIFETIME_MS).toISOString(),
          request.ip,
        );
      return { challenge_id: id, challenge, difficulty };
    },
  );

  app.post(
    "/auth/pow/verify",
    {
      schema: {
        body: {
          type: "object",
          required: ["challenge_id", "nonce", "context"],
          additionalProperties: false,
          properties: {
            challenge_id: { type: "string", maxLength: 64 },
            nonce: { type: "string", minLength: 1, maxLength: 128 },
            context: contextSchema,
          },
        },
      },
    },
    async (request) => {
      const body = request.body as { challenge_id: string; nonce: string; context: PowContext };
      const token = app.db.transaction(() => {
        const row = app.db
          .prepare(
            "SELECT challenge, context, difficulty, expires_at, used FROM pow_challenges WHERE id = ?",
          )
          .get(body.challenge_id) as
          | {
              challenge: string;
              context: string;
              difficulty: number;
              expires_at: string;
              used: number;
            }
          | undefined;
        if (!row || row.used || row.expires_at <= new Date().toISOString()) {
          throw new ApiFailure(400, "powChallengeInvalid", "auth.pow.challengeInvalid");
        }
        if (row.context !== body.context) {
          throw new ApiFailure(400, "powContextMismatch", "auth.pow.contextMismatch");
        }
        const digest = createHash("sha256")
          .update(`${row.challenge}:${body.nonce}`, "utf8")
          .digest("hex");
        if (!meetsDifficulty(digest, row.difficulty)) {
          throw new ApiFailure(400, "powWrongSolution", "auth.pow.wrongSolution");
        }
        app.db.prepare("UPDATE pow_challenges SET used = 1 WHERE id = ?").run(body.challenge_id);
        const issued = randomBytes(32).toString("base64url");
        app.db
          .prepare(
            "INSERT INTO pow_tokens (token_hash, context, difficulty, expires_at) VALUES (?, ?, ?, ?)",
          )
          .run(
            hashToken(issued),
            row.context,
            row.difficulty,
            new Date(Date.now() + TOKEN_LIFETIME_MS).toISOString(),
          );
        return issued;
      })();
      return { token };
    },
  );
}
