import type { FastifyInstance } from "fastify";

/** The service's API, mounted under /app/api. */
export async function apiRoutes(app: FastifyInstance): Promise<void> {
  app.get("/health", async () => ({ status: "ok" }));
}
