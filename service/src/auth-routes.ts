// Sign-in, registration, sign-out and the current user.

import type { FastifyInstance, FastifyReply, FastifyRequest } from "fastify";
import { isDesktopRequest, presentedSessions, requireSignedIn, signedIn } from "./authenticate.js";
import { ApiFailure } from "./errors.js";
import { purgeExpiredRows } from "./housekeeping.js";
import { clientLink, issueEmailToken, sendMail } from "./mail.js";
import {
  countAttempt,
  countSuccess,
  loginDifficulty,
  proofDemanded,
  recentFailures,
} from "./login-throttle.js";
import { consumeProofToken, powTokenField, proofRequired } from "./proof-of-work.js";
import { hashPassword, verifyAgainstDecoy, verifyPassword } from "./passwords.js";
import { createSession, deleteSession, SESSION_COOKIE, SESSION_LIFETIME_MS } from "./sessions.js";
import {
  countUsers,
  EmailTakenError,
  findUserByEmail,
  insertUser,
  normalizeEmail,
  type UserRecord,
} from "./users.js";
import { API_PREFIX, WEB_PREFIX } from "./web-client.js";

export const MIN_PASSWORD_LENGTH = 8;
const EMAIL_PATTERN = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

const emailField = { type: "string", maxLength: 320 } as const;
const passwordField = { type: "string", maxLength: 1024 } as const;

const loginSchema = {
  type: "object",
  required: ["email", "password"],
  additionalProperties: false,
  properties: { email: emailField, password: passwordField, pow_token: powTokenField },
} as const;

const registerSchema = {
  type: "object",
  required: ["email", "password"],
  additionalProperties: false,
  properties: {
    email: emailField,
    password: passwordField,
    display_name: { type: ["string", "null"], maxLength: 100 },
    pow_token: powTokenField,
  },
} as const;

interface LoginBody {
  email: string;
  password: string;
  pow_token?: string;
}

interface RegisterBody extends LoginBody {
  display_name?: string | null;
}

const cookieOptions = (request: FastifyRequest) =>
  ({
    path: API_PREFIX,
    httpOnly: true,
    sameSite: "lax",
    secure: request.protocol === "https",
  }) as const;

/** Mails a confirmation link; false when the mail could not be written. */
export function mailVerification(request: FastifyRequest, user: UserRecord): boolean {
  try {
    const link = clientLink(
      request,
      "verify-email",
      issueEmailToken(request.server.db, user.id, "verify"),
    );
    sendMail(request.server, {
      to: user.email,
      subject: "Confirm your Quorvel account",
      body: `Open this link to confirm your e-mail address: ${link}`,
      link,
    });
    return true;
  } catch (error) {
    request.log.error({ err: error }, "verification mail failed");
    return false;
  }
}

/** Tells an address's owner that someone tried to register it; false when the mail failed. */
function mailRegistrationAttempt(request: FastifyRequest, email: string): boolean {
  try {
    const link = `${request.server.publicOrigin}${WEB_PREFIX}forgot-password`;
    sendMail(request.server, {
      to: email,
      subject: "Someone tried to register with your address",
      body: `Your address already has a Quorvel account. If you forgot its password, reset it here: ${link}`,
      link,
    });
    return true;
  } catch (error) {
    request.log.error({ err: error }, "registration notice failed");
    return false;
  }
}

/** Opens a session: the cookie for the web, and the token itself for the desktop shell. */
function startSession(request: FastifyRequest, reply: FastifyReply, user: UserRecord) {
  const token = createSession(request.server.db, user.id);
  reply.setCookie(SESSION_COOKIE, token, {
    ...cookieOptions(request),
    maxAge: SESSION_LIFETIME_MS / 1000,
  });
  return { user, desktop_session_id: isDesktopRequest(request) ? token : null };
}

export async function authRoutes(app: FastifyInstance): Promise<void> {
  app.post("/auth/login", { schema: { body: loginSchema } }, async (request, reply) => {
    const { email, password, pow_token: powToken } = request.body as LoginBody;
    const client = request.ip;
    // Reading the counts, spending a proof and counting this attempt form one write transaction
    // that nothing interrupts, so parallel guesses are counted one after another. A proof sent
    // unasked is still checked, so a spent or foreign token never passes.
    app.db
      .transaction(() => {
        const failures = recentFailures(app.db, email, client);
        if (proofDemanded(app.authSettings, failures) || powToken !== undefined) {
          const earned = consumeProofToken(app.db, powToken, "login");
          if (earned < loginDifficulty(app.authSettings, failures.client)) throw proofRequired();
        }
        countAttempt(app.db, email, client);
      })
      .immediate();
    const stored = findUserByEmail(app.db, email);
    const valid = stored
      ? await verifyPassword(password, stored.passwordHash)
      : await verifyAgainstDecoy(password);
    if (!stored || !valid) {
      throw new ApiFailure(401, "invalidCredentials", "auth.login.error.invalidCredentials");
    }
    countSuccess(app.db, email, client);
    if (!stored.verified) {
      throw new ApiFailure(403, "pendingApproval", "auth.login.error.pendingApproval");
    }
    return startSession(request, reply, stored.record);
  });

  app.post("/auth/register", { schema: { body: registerSchema } }, async (request, reply) => {
    const body = request.body as RegisterBody;
    if (!app.authSettings.selfRegistration && countUsers(app.db) > 0) {
      throw new ApiFailure(403, "registrationDisabled", "auth.register.error.disabled");
    }
    const email = normalizeEmail(body.email);
    if (email.length > 254 || !EMAIL_PATTERN.test(email)) {
      throw new ApiFailure(422, "invalidEmail", "auth.register.error.invalidEmail");
    }
    if ([...body.password].length < MIN_PASSWORD_LENGTH) {
      throw new ApiFailure(422, "passwordTooShort", "auth.register.error.passwordTooShort");
    }
    // The proof comes before anything about the address, so each probe costs one.
    consumeProofToken(app.db, body.pow_token, "register");
    purgeExpiredRows(app.db);
    const passwordHash = await hashPassword(body.password);
    const displayName = body.display_name?.trim() || null;
    const verify = app.authSettings.emailVerification;

    let user: UserRecord | null = null;
    try {
      if (!findUserByEmail(app.db, email)) {
        user = insertUser(app.db, { email, passwordHash, displayName, verified: !verify });
      }
    } catch (error) {
      // Two registrations of one address can race past the check above.
      if (!(error instanceof EmailTakenError)) throw error;
    }
    if (!verify) {
      // Signing in at once cannot look alike for a taken address; the proof above is the guard.
      if (!user) throw new ApiFailure(409, "emailTaken", "auth.register.error.emailTaken");
      reply.code(201);
      return { ...startSession(request, reply, user), verification_required: false };
    }
    // With confirmation by mail, a taken address is answered exactly as a new one; its owner is
    // told by mail instead.
    const sent = user ? mailVerification(request, user) : mailRegistrationAttempt(request, email);
    reply.code(201);
    return {
      user: { email, display_name: displayName, verification_email_sent: sent },
      desktop_session_id: null,
      verification_required: true,
    };
  });

  app.post("/auth/logout", { onRequest: requireSignedIn }, async (request, reply) => {
    // Ends every session the request presented: the cookie's and the desktop token's.
    for (const session of presentedSessions(request)) {
      deleteSession(app.db, session.tokenHash);
      app.notifications.endSession(session.tokenHash);
    }
    reply.clearCookie(SESSION_COOKIE, cookieOptions(request));
    return { signed_out: true };
  });

  app.get("/auth/me", { onRequest: requireSignedIn }, async (request) => ({
    user: signedIn(request).user,
  }));
}
