// Sign-in, registration, sign-out and the current user.

import type { FastifyInstance, FastifyReply, FastifyRequest } from "fastify";
import { isDesktopRequest, presentedSessions, requireSignedIn, signedIn } from "./authenticate.js";
import { ApiFailure } from "./errors.js";
import { hashPassword, verifyAgainstDecoy, verifyPassword } from "./passwords.js";
import { createSession, deleteSession, SESSION_COOKIE, SESSION_LIFETIME_MS } from "./sessions.js";
import {
  EmailTakenError,
  findUserByEmail,
  insertUser,
  normalizeEmail,
  type UserRecord,
} from "./users.js";
import { API_PREFIX } from "./web-client.js";

export const MIN_PASSWORD_LENGTH = 8;
const EMAIL_PATTERN = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

const emailField = { type: "string", maxLength: 320 } as const;
const passwordField = { type: "string", maxLength: 1024 } as const;
// Sent by clients that solved a proof of work; not demanded yet.
const powTokenField = { type: "string", maxLength: 4096 } as const;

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
    const { email, password } = request.body as LoginBody;
    const stored = findUserByEmail(app.db, email);
    const valid = stored
      ? await verifyPassword(password, stored.passwordHash)
      : await verifyAgainstDecoy(password);
    if (!stored || !valid) {
      throw new ApiFailure(401, "invalidCredentials", "auth.login.error.invalidCredentials");
    }
    return startSession(request, reply, stored.record);
  });

  app.post("/auth/register", { schema: { body: registerSchema } }, async (request, reply) => {
    const body = request.body as RegisterBody;
    const email = normalizeEmail(body.email);
    if (email.length > 254 || !EMAIL_PATTERN.test(email)) {
      throw new ApiFailure(422, "invalidEmail", "auth.register.error.invalidEmail");
    }
    if ([...body.password].length < MIN_PASSWORD_LENGTH) {
      throw new ApiFailure(422, "passwordTooShort", "auth.register.error.passwordTooShort");
    }
    const emailTaken = () => new ApiFailure(409, "emailTaken", "auth.register.error.emailTaken");
    if (findUserByEmail(app.db, email)) throw emailTaken();

    let user: UserRecord;
    try {
      user = insertUser(app.db, {
        email,
        passwordHash: await hashPassword(body.password),
        displayName: body.display_name?.trim() || null,
      });
    } catch (error) {
      // Two registrations of one address can race past the check above.
      if (error instanceof EmailTakenError) throw emailTaken();
      throw error;
    }
    reply.code(201);
    return { ...startSession(request, reply, user), verification_required: false };
  });

  app.post("/auth/logout", { onRequest: requireSignedIn }, async (request, reply) => {
    // Ends every session the request presented: the cookie's and the desktop token's.
    for (const session of presentedSessions(request)) deleteSession(app.db, session.tokenHash);
    reply.clearCookie(SESSION_COOKIE, cookieOptions(request));
    return { signed_out: true };
  });

  app.get("/auth/me", { onRequest: requireSignedIn }, async (request) => ({
    user: signedIn(request).user,
  }));
}
