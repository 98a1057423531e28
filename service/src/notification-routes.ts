// "/ws/notifications": a socket per window of a signed-in user. The web page brings its session
// cookie with the upgrade; the desktop shell's page cannot set headers on a socket (and the
// bridge's cookies are not the web view's), so it sends {"type":"authenticate","token": …} as
// its first message instead. The token never travels in the URL, where logs would keep it.

import type { FastifyInstance, FastifyRequest } from "fastify";
import type { RawData, WebSocket } from "ws";
import { presentedSessions } from "./authenticate.js";
import { findSession, type Session } from "./sessions.js";
import { findUserById } from "./users.js";
import { POLICY_VIOLATION, type NotificationHub } from "./notifications.js";

declare module "fastify" {
  interface FastifyInstance {
    notifications: NotificationHub;
  }
}

/** A cookie counts only when the upgrade comes from the service's own origin: another site's
 * page may open a socket here and the browser would add the cookie. */
function sameOrigin(request: FastifyRequest): boolean {
  const origin = request.headers.origin;
  if (origin === undefined) return true;
  try {
    return new URL(origin).host === request.headers.host;
  } catch {
    return false;
  }
}

function liveSession(app: FastifyInstance, session: Session | null): Session | null {
  return session && findUserById(app.db, session.userId) ? session : null;
}

function tokenOf(data: RawData): string | null {
  try {
    const message = JSON.parse(data.toString()) as { type?: unknown; token?: unknown };
    return message.type === "authenticate" && typeof message.token === "string"
      ? message.token
      : null;
  } catch {
    return null;
  }
}

export async function notificationRoutes(app: FastifyInstance): Promise<void> {
  app.get("/ws/notifications", { websocket: true }, (socket: WebSocket, request) => {
    const admit = (session: Session) =>
      app.notifications.add(socket, session.userId, session.tokenHash);
    const refuse = () => socket.close(POLICY_VIOLATION, "Not authenticated");

    const fromUpgrade = sameOrigin(request)
      ? presentedSessions(request)
          .map((session) => liveSession(app, session))
          .find((session) => session !== null)
      : undefined;
    if (fromUpgrade) {
      admit(fromUpgrade);
      return;
    }

    const timer = setTimeout(refuse, app.notifications.authenticateWithinMs);
    socket.once("close", () => clearTimeout(timer));
    socket.once("message", (data: RawData) => {
      clearTimeout(timer);
      const token = tokenOf(data);
      const session = token ? liveSession(app, findSession(app.db, token)) : null;
      if (session) admit(session);
      else refuse();
    });
  });
}
