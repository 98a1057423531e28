import type { FastifyInstance } from "fastify";
import { accountRoutes } from "./account-routes.js";
import { activityRoutes } from "./activity/routes.js";
import { authRoutes } from "./auth-routes.js";
import { encryptionRoutes } from "./encryption-routes.js";
import { followRoutes } from "./follow-routes.js";
import { goalRoutes } from "./goals/routes.js";
import { notificationRoutes } from "./notification-routes.js";
import { proofOfWorkRoutes } from "./proof-of-work.js";
import { sharedTodoRoutes } from "./shared-todo-routes.js";
import { logItemRoutes } from "./log-item-routes.js";
import { standInListRoutes } from "./stand-in-list-routes.js";
import { subtaskRoutes } from "./subtask-routes.js";
import { syncRoutes } from "./sync-routes.js";
import { taskEntryRoutes } from "./task-entry-routes.js";
import { todoRoutes } from "./todo-routes.js";
import { userRoutes } from "./user-routes.js";

/** The service's API, mounted under /app/api. */
export async function apiRoutes(app: FastifyInstance): Promise<void> {
  app.get("/health", async () => ({ status: "ok" }));
  await app.register(authRoutes);
  await app.register(accountRoutes);
  await app.register(proofOfWorkRoutes);
  await app.register(userRoutes);
  await app.register(encryptionRoutes);
  await app.register(syncRoutes);
  await app.register(todoRoutes);
  await app.register(sharedTodoRoutes);
  await app.register(subtaskRoutes);
  await app.register(logItemRoutes);
  await app.register(taskEntryRoutes);
  await app.register(notificationRoutes);
  await app.register(activityRoutes);
  await app.register(followRoutes);
  await app.register(goalRoutes);
  await app.register(standInListRoutes);
}
