import type { FastifyInstance } from "fastify";
import { authRoutes } from "./auth-routes.js";
import { userRoutes } from "./user-routes.js";

/** The service's API, mounted under /app/api. */
export async function apiRoutes(app: FastifyInstance): Promise<void> {
  app.get("/health", async () => ({ status: "ok" }));
  await app.register(authRoutes);
  await app.register(userRoutes);
}
