// Account requests that need no session: whether registration is open, e-mail confirmation and
// the password reset. None of them tells whether an address has an account.

import type { FastifyInstance } from "fastify";
import { mailVerification, MIN_PASSWORD_LENGTH } from "./auth-routes.js";
import { ApiFailure } from "./errors.js";
import {
  clientLink,
  consumeEmailToken,
  issueEmailToken,
  sendMail,
  voidEmailTokens,
} from "./mail.js";
import { hashPassword } from "./passwords.js";
import { admitMailRequest } from "./rate-limits.js";
import { consumeProofToken, powTokenField } from "./proof-of-work.js";
import { countUsers, findUserByEmail, markVerified, replacePassword } from "./users.js";

const emailBody = {
  type: "object",
  required: ["email"],
  additionalProperties: false,
  properties: { email: { type: "string", maxLength: 320 } },
} as const;

const tokenField = { type: "string", minLength: 1, maxLength: 256 } as const;

const invalidLink = () => new ApiFailure(400, "invalidEmailToken", "auth.error.invalidToken");

export async function accountRoutes(app: FastifyInstance): Promise<void> {
  app.get("/auth/self-registration", async () => ({
    enabled: app.authSettings.selfRegistration,
    user_count: countUsers(app.db),
  }));

  app.post("/auth/resend-verification", { schema: { body: emailBody } }, async (request) => {
    const { email } = request.body as { email: string };
    admitMailRequest(app.db, email, request.ip);
    const stored = findUserByEmail(app.db, email);
    if (stored && !stored.verified) mailVerification(request, stored.record);
    return { sent: true };
  });

  app.post(
    "/auth/verify-email",
    {
      schema: {
        body: {
          type: "object",
          required: ["token"],
          additionalProperties: false,
          properties: { token: tokenField },
        },
      },
    },
    async (request) => {
      const userId = consumeEmailToken(app.db, (request.body as { token: string }).token, "verify");
      if (userId === null) throw invalidLink();
      markVerified(app.db, userId);
      return { verified: true };
    },
  );

  app.post(
    "/auth/forgot-password",
    {
      schema: {
        body: {
          type: "object",
          required: ["email"],
          additionalProperties: false,
          properties: { email: { type: "string", maxLength: 320 }, pow_token: powTokenField },
        },
      },
    },
    async (request) => {
      const { email, pow_token: powToken } = request.body as { email: string; pow_token?: string };
      consumeProofToken(app.db, powToken, "password_reset");
      admitMailRequest(app.db, email, request.ip);
      // The same answer whether or not the address has an account.
      const stored = findUserByEmail(app.db, email);
      if (stored) {
        const link = clientLink(
          request,
          "reset-password",
          issueEmailToken(app.db, stored.record.id, "reset"),
        );
        sendMail(app, {
          to: stored.record.email,
          subject: "Reset your Quorvel password",
          body: `Open this link to choose a new password: ${link}`,
          link,
        });
      }
      return { sent: true };
    },
  );

  app.post(
    "/auth/reset-password",
    {
      schema: {
        body: {
          type: "object",
          required: ["token", "new_password"],
          additionalProperties: false,
          properties: { token: tokenField, new_password: { type: "string", maxLength: 1024 } },
        },
      },
    },
    async (request) => {
      const body = request.body as { token: string; new_password: string };
      if ([...body.new_password].length < MIN_PASSWORD_LENGTH) {
        throw new ApiFailure(422, "passwordTooShort", "auth.register.error.passwordTooShort");
      }
      const userId = consumeEmailToken(app.db, body.token, "reset");
      if (userId === null) throw invalidLink();
      const passwordHash = await hashPassword(body.new_password);
      app.db.transaction(() => {
        // Every session ends with the old password, and so does every other link to reset it.
        replacePassword(app.db, userId, passwordHash);
        voidEmailTokens(app.db, userId, "reset");
      })();
      app.notifications.endUser(userId);
      // Following a mailed link proves the address too.
      markVerified(app.db, userId);
      return { reset: true };
    },
  );
}
