// A log item read or changed directly: the client's way to an item that is not in its local
// store. A change goes through the same checks and the same write as a pushed update, so it
// enters the change feed and the caller's devices pull it.

import { randomUUID } from "node:crypto";
import type { FastifyInstance } from "fastify";
import { requireSignedIn, signedIn } from "./authenticate.js";
import type { SqliteDatabase } from "./db.js";
import { ApiFailure } from "./errors.js";
import { announcePush } from "./notifications.js";
import { applyPush, InvalidOperation } from "./sync-push.js";
import { findRecordById, recordView, type StoredRecord } from "./sync-store.js";
import type { JsonObject } from "./users.js";

const idParams = {
  type: "object",
  required: ["id"],
  properties: { id: { type: "integer" } },
};

// The fields themselves are checked as a pushed patch is.
const patchBody = { type: "object" };

/** The caller's own live log item, or 404 for anything else (unknown, deleted, a task,
 * someone else's). */
function ownLogItem(db: SqliteDatabase, userId: number, id: number): StoredRecord {
  const record = findRecordById(db, userId, id);
  if (!record || record.entityType !== "log_item" || record.deletedAt !== null) {
    throw new ApiFailure(404, "logItemNotFound", "log_item.error.notFound");
  }
  return record;
}

/** The push's field name ("operations.0.patch.title") as the caller sent it ("title"). */
const fieldOf = (where: string) => where.replace(/^operations\.\d+\.patch\./, "");

export async function logItemRoutes(app: FastifyInstance): Promise<void> {
  app.addHook("onRequest", requireSignedIn);

  app.get("/log-items/:id", { schema: { params: idParams } }, async (request) => {
    const { id } = request.params as { id: number };
    return { log_item: recordView(ownLogItem(app.db, signedIn(request).user.id, id)) };
  });

  app.patch(
    "/log-items/:id",
    { schema: { params: idParams, body: patchBody } },
    async (request) => {
      const userId = signedIn(request).user.id;
      const { id } = request.params as { id: number };
      const results = app.db.transaction(() => {
        const record = ownLogItem(app.db, userId, id);
        try {
          // Based on the current revision: a direct change overrides, it has nothing to merge.
          return applyPush(app.db, userId, [
            {
              operation_id: `direct-${randomUUID()}`,
              entity_type: "log_item",
              operation: "update",
              entity_client_id: record.clientId,
              server_id: record.id,
              base_revision: record.revision,
              patch: request.body as JsonObject,
            },
          ]);
        } catch (error) {
          if (error instanceof InvalidOperation) {
            throw new ApiFailure(422, "invalidField", "request.error.invalidField", {
              field: fieldOf(error.field),
            });
          }
          throw error;
        }
      })();
      announcePush(app.notifications, userId, results);
      return { log_item: results[0]?.entity };
    },
  );
}
