// Who asks: the web client brings the session cookie; the desktop shell brings its token as
// "Authorization: Bearer …" together with "X-Quorvel-Desktop: velvane". A bearer token without
// the desktop marker is not looked at.

import type { FastifyReply, FastifyRequest } from "fastify";
import { notAuthenticated } from "./errors.js";
import { findSession, SESSION_COOKIE, type Session } from "./sessions.js";
import { findUserById, type UserRecord } from "./users.js";

export const DESKTOP_HEADER = "x-quorvel-desktop";
export const DESKTOP_MARKER = "velvane";

export interface SignedIn {
  session: Session;
  user: UserRecord;
}

declare module "fastify" {
  interface FastifyRequest {
    signedIn: SignedIn | null;
  }
}

export function isDesktopRequest(request: FastifyRequest): boolean {
  return request.headers[DESKTOP_HEADER] === DESKTOP_MARKER;
}

function bearerToken(request: FastifyRequest): string | undefined {
  if (!isDesktopRequest(request)) return undefined;
  return /^Bearer +([A-Za-z0-9_-]+) *$/.exec(request.headers.authorization ?? "")?.[1];
}

/** Every live session the request presents, the desktop token's first. */
export function presentedSessions(request: FastifyRequest): Session[] {
  const db = request.server.db;
  const sessions: Session[] = [];
  for (const token of [bearerToken(request), request.cookies[SESSION_COOKIE]]) {
    const session = token ? findSession(db, token) : null;
    if (session && !sessions.some((known) => known.tokenHash === session.tokenHash)) {
      sessions.push(session);
    }
  }
  return sessions;
}

/** A hook for routes that need a signed-in user; answers 401 before the body is even read. */
export async function requireSignedIn(request: FastifyRequest, _reply: FastifyReply) {
  for (const session of presentedSessions(request)) {
    const stored = findUserById(request.server.db, session.userId);
    if (stored) {
      request.signedIn = { session, user: stored.record };
      return;
    }
  }
  throw notAuthenticated();
}

/** The signed-in user of a route guarded by `requireSignedIn`. */
export function signedIn(request: FastifyRequest): SignedIn {
  if (!request.signedIn) throw notAuthenticated();
  return request.signedIn;
}
