// Routes for local runs and tests only (the service registers them when its settings say so):
// the mailbox of everything the stand-in "sent" (as JSON for tests, as a page for people), and how
// many notification sockets a user has open (so that tests can see a window's socket was admitted),
// and a confirmed follow made at once, for end-to-end tests that need friends before the people
// screens exist.

import type { FastifyInstance } from "fastify";
import { mailboxPage, type StoredMail } from "./mailbox-page.js";

const MAIL_COLUMNS = 'recipient AS "to", subject, body, link, created_at';

export async function devRoutes(app: FastifyInstance): Promise<void> {
  app.get(
    "/mailbox",
    {
      schema: {
        querystring: {
          type: "object",
          required: ["to"],
          properties: { to: { type: "string", minLength: 1, maxLength: 320 } },
        },
      },
    },
    async (request) => {
      const { to } = request.query as { to: string };
      const messages = app.db
        .prepare(`SELECT ${MAIL_COLUMNS} FROM outgoing_mail WHERE recipient = ? ORDER BY id`)
        .all(to.trim().toLowerCase());
      return { messages };
    },
  );

  // The newest mail first, for a person confirming a local account.
  app.get("/mail", async (_request, reply) => {
    const messages = app.db
      .prepare(`SELECT ${MAIL_COLUMNS} FROM outgoing_mail ORDER BY id DESC LIMIT 200`)
      .all() as StoredMail[];
    return reply
      .type("text/html; charset=utf-8")
      .header("content-security-policy", "default-src 'none'; style-src 'unsafe-inline'")
      .send(mailboxPage(messages));
  });

  app.get(
    "/sockets",
    {
      schema: {
        querystring: {
          type: "object",
          required: ["user_id"],
          properties: { user_id: { type: "string", pattern: "^[0-9]{1,12}$" } },
        },
      },
    },
    async (request) => {
      const { user_id: userId } = request.query as { user_id: string };
      return { open: app.notifications.count(Number(userId)) };
    },
  );

  app.post(
    "/follows",
    {
      schema: {
        body: {
          type: "object",
          required: ["follower", "followed"],
          additionalProperties: false,
          properties: {
            follower: { type: "string", minLength: 1, maxLength: 320 },
            followed: { type: "string", minLength: 1, maxLength: 320 },
            allow_sharing: { type: "boolean", default: false },
          },
        },
      },
    },
    async (request, reply) => {
      const body = request.body as { follower: string; followed: string; allow_sharing: boolean };
      const idOf = (email: string) =>
        (
          app.db.prepare("SELECT id FROM users WHERE email = ?").get(email.trim()) as
            { id: number } | undefined
        )?.id;
      const follower = idOf(body.follower);
      const followed = idOf(body.followed);
      if (follower === undefined || followed === undefined || follower === followed) {
        return reply.code(404).send({ detail: "No such pair of users" });
      }
      const now = new Date().toISOString();
      app.db
        .prepare(
          `INSERT INTO follows (follower_id, followed_id, status, allow_sharing, created_at, confirmed_at)
           VALUES (?, ?, 'confirmed', ?, ?, ?)
           ON CONFLICT (follower_id, followed_id) DO UPDATE SET
             status = 'confirmed', allow_sharing = excluded.allow_sharing,
             confirmed_at = excluded.confirmed_at`,
        )
        .run(follower, followed, body.allow_sharing ? 1 : 0, now, now);
      return reply.code(201).send({ follower_id: follower, followed_id: followed });
    },
  );
}
