// Starts the stand-in service on an ephemeral loopback port for the client's tests, which talk
// to it over real HTTP. A few routes exist only here: an echo of the request headers (inside and
// outside the API path) and answers the service itself never gives.

import type { FastifyReply, FastifyRequest } from "fastify";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import type { AddressInfo } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { TestProject } from "vitest/node";
import { buildServer } from "../../service/src/server.ts";

declare module "vitest" {
  export interface ProvidedContext {
    serviceOrigin: string;
  }
}

export default async function setup(project: TestProject) {
  const root = mkdtempSync(join(tmpdir(), "quorvel-client-test-"));
  const webDist = join(root, "web");
  mkdirSync(webDist, { recursive: true });
  writeFileSync(join(webDist, "index.html"), "<!doctype html><title>Quorvel</title>");
  writeFileSync(join(webDist, "empty.txt"), "");

  // Accounts open at once and proofs are trivial; the pages' own tests cover the full flows.
  const app = await buildServer({
    webDist,
    dataDir: join(root, "data"),
    auth: { powDifficulty: 0, emailVerification: false },
    // The sync tests count revisions and feed pages exactly; an assessment would add its own.
    assessTasks: false,
  });
  // Answers before the body is read, so any body (also multipart) reaches it.
  const echo = async (request: FastifyRequest, reply: FastifyReply) =>
    reply.send({ method: request.method, headers: request.headers });
  for (const url of ["/app/api/__test/echo", "/__test/echo"]) {
    app.route({ method: ["GET", "POST"], url, onRequest: echo, handler: echo });
  }
  // The service has no routes for follows yet; tests set them up here: the sharer follows the
  // user, confirmed, and the user lets them share tasks with them.
  app.post("/app/api/__test/share-permission", async (request) => {
    const { user_id: userId, sharer_id: sharerId } = request.body as Record<string, number>;
    const now = new Date().toISOString();
    app.db
      .prepare(
        `INSERT OR IGNORE INTO follows
           (follower_id, followed_id, status, allow_sharing, created_at, confirmed_at)
         VALUES (?, ?, 'confirmed', 1, ?, ?)`,
      )
      .run(sharerId, userId, now, now);
    return { allowed: true };
  });
  app.get("/app/api/__test/plain-error", (_request, reply) =>
    reply.code(502).type("text/plain").send("upstream is down"),
  );
  app.get("/app/api/__test/nested-detail", (_request, reply) =>
    reply.code(409).send({ detail: { detail: "Already there" } }),
  );

  await app.listen({ host: "127.0.0.1", port: 0 });
  const { port } = app.server.address() as AddressInfo;
  project.provide("serviceOrigin", `http://127.0.0.1:${port}`);

  return async () => {
    await app.close();
    rmSync(root, { recursive: true, force: true });
  };
}
