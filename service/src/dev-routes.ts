// Routes for local runs and tests only (the service registers them when its settings say so):
// the mailbox of everything the stand-in "sent" (as JSON for tests, as a page for people), and how
// many notification sockets a user has open (so that tests can see a window's socket was admitted),
// and a sharing permission between two accounts, which people cannot grant themselves yet.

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

  // `user` lets `sharer` share tasks with them (and mention them).
  app.post(
    "/share-permission",
    {
      schema: {
        body: {
          type: "object",
          required: ["user", "sharer"],
          additionalProperties: false,
          properties: {
            user: { type: "string", minLength: 1, maxLength: 320 },
            sharer: { type: "string", minLength: 1, maxLength: 320 },
          },
        },
      },
    },
    async (request, reply) => {
      const { user, sharer } = request.body as { user: string; sharer: string };
      const added = app.db
        .prepare(
          `INSERT OR IGNORE INTO share_permissions (user_id, sharer_id)
           SELECT u.id, s.id FROM users u, users s WHERE u.email = ? AND s.email = ?`,
        )
        .run(user.trim().toLowerCase(), sharer.trim().toLowerCase());
      return reply.code(added.changes > 0 ? 201 : 200).send({ added: added.changes > 0 });
    },
  );
}
