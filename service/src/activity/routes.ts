// GET /activity-log: the caller's events, newest first. POST /activity-log/seen: the caller has
// seen an event up to a count.

import type { FastifyInstance } from "fastify";
import { requireSignedIn, signedIn } from "../authenticate.js";
import { listActivity, markActivitySeen } from "./read.js";

const seenBody = {
  type: "object",
  required: ["event_key", "count"],
  additionalProperties: false,
  properties: {
    event_key: { type: "string", minLength: 1, maxLength: 200 },
    count: { type: "integer", minimum: 1 },
  },
};

export async function activityRoutes(app: FastifyInstance): Promise<void> {
  app.addHook("onRequest", requireSignedIn);

  app.get("/activity-log", async (request) => {
    const { user } = signedIn(request);
    return { events: listActivity(app.db, user.id, user.preferences) };
  });

  app.post("/activity-log/seen", { schema: { body: seenBody } }, async (request) => {
    const userId = signedIn(request).user.id;
    const { event_key: eventKey, count } = request.body as { event_key: string; count: number };
    const marked = markActivitySeen(app.db, userId, eventKey, count);
    if (marked) app.notifications.notify(userId, "activity_log_updated");
    return { ok: true };
  });
}
