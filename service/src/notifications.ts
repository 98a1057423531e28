// The live-notification hub: every open socket of a signed-in user, by user and by session, so
// that a change can be announced to all of a user's windows and a sign-out can end its sockets.

import type { WebSocket } from "ws";

/** A policy violation: the socket has no valid session (or lost it). */
export const POLICY_VIOLATION = 1008;
/** How long a socket without a session cookie may take to send its token. */
export const AUTHENTICATE_WITHIN_MS = 5000;

export type NotificationType =
  "todo_updated" | "log_item_updated" | "activity_log_updated" | "timeline_updated";

interface Subscriber {
  socket: WebSocket;
  userId: number;
  sessionHash: string;
}

export class NotificationHub {
  private readonly byUser = new Map<number, Set<Subscriber>>();

  constructor(readonly authenticateWithinMs = AUTHENTICATE_WITHIN_MS) {}

  /** Keeps the socket until it closes. */
  add(socket: WebSocket, userId: number, sessionHash: string): void {
    const subscriber: Subscriber = { socket, userId, sessionHash };
    const set = this.byUser.get(userId) ?? new Set<Subscriber>();
    set.add(subscriber);
    this.byUser.set(userId, set);
    socket.once("close", () => {
      set.delete(subscriber);
      if (set.size === 0 && this.byUser.get(userId) === set) this.byUser.delete(userId);
    });
  }

  /** Open sockets of a user. */
  count(userId: number): number {
    return this.byUser.get(userId)?.size ?? 0;
  }

  notify(userId: number, type: NotificationType): void {
    const message = JSON.stringify({ type });
    for (const { socket } of this.byUser.get(userId) ?? []) {
      if (socket.readyState === socket.OPEN) socket.send(message);
    }
  }

  /** Every session of the user ended (a new password): none of their sockets may listen. */
  endUser(userId: number): void {
    for (const subscriber of this.byUser.get(userId) ?? []) {
      subscriber.socket.close(POLICY_VIOLATION, "Session ended");
    }
  }

  /** A session ended (sign-out): its sockets may not listen any longer. */
  endSession(sessionHash: string): void {
    for (const set of this.byUser.values()) {
      for (const subscriber of set) {
        if (subscriber.sessionHash === sessionHash) {
          subscriber.socket.close(POLICY_VIOLATION, "Session ended");
        }
      }
    }
  }
}

interface PushOutcome {
  status: string;
  entity_type: string;
}

const CHANGED = new Set(["applied", "conflict"]);

/** After a push: tells the user's windows which kinds of records changed. */
export function announcePush(hub: NotificationHub, userId: number, results: PushOutcome[]): void {
  const changed = results.filter((result) => CHANGED.has(result.status));
  if (changed.some((result) => result.entity_type === "todo")) hub.notify(userId, "todo_updated");
  if (changed.some((result) => result.entity_type === "log_item")) {
    hub.notify(userId, "log_item_updated");
  }
}
