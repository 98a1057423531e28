// The sync contract: the bootstrap of the user's working set, the change feed after a cursor and
// the push of queued operations. Every route serves only the signed-in user's own records.

import type { FastifyInstance } from "fastify";
import { announceActivity } from "./activity/record.js";
import { becameCompleted, recordTaskFinished } from "./activity/task-producers.js";
import { requireSignedIn, signedIn } from "./authenticate.js";
import { ApiFailure } from "./errors.js";
import { focusGoals } from "./goals/focus.js";
import { shareableFriends } from "./follows.js";
import { hashtagSummaries } from "./hashtags.js";
import { announcePush } from "./notifications.js";
import { applyPush, InvalidOperation, type PushOperation, type PushResult } from "./sync-push.js";
import { changesAfter, currentCursor, profileState, recordViews } from "./sync-store.js";

const PUSH_BODY_LIMIT = 16 * 1024 * 1024;
const MAX_PAGE = 1000;

const nullable = (type: string) => ({ type: [type, "null"] });

const pushSchema = {
  type: "object",
  required: ["operations"],
  additionalProperties: false,
  properties: {
    // The account the device queued the operations for; another signed-in account is refused.
    user_id: { type: "integer" },
    operations: {
      type: "array",
      maxItems: 10000,
      items: {
        type: "object",
        required: ["operation_id", "entity_type", "operation", "entity_client_id", "patch"],
        additionalProperties: false,
        properties: {
          operation_id: { type: "string", minLength: 1, maxLength: 100 },
          entity_type: { type: "string", enum: ["todo", "log_item", "user_profile"] },
          operation: { type: "string", enum: ["create", "update", "delete"] },
          entity_client_id: { type: "string", minLength: 1, maxLength: 100 },
          server_id: nullable("integer"),
          base_revision: nullable("integer"),
          base_snapshot: nullable("object"),
          patch: { type: "object" },
        },
      },
    },
  },
};

const changesQuery = {
  type: "object",
  additionalProperties: false,
  properties: {
    after: { type: "integer", minimum: 0, default: 0 },
    limit: { type: "integer", minimum: 1, maximum: MAX_PAGE, default: 500 },
  },
};

/** Tasks whose assessment may have changed: created ones, and ones whose title, hashtags or
 * privacy a push changed. */
function tasksToAssess(operations: readonly PushOperation[], results: readonly PushResult[]) {
  return results.flatMap((result, index) => {
    const operation = operations[index];
    if (!operation || operation.entity_type !== "todo" || result.server_id === null) return [];
    if (result.status !== "applied" && result.status !== "conflict") return [];
    const touched =
      operation.operation === "create" ||
      (operation.operation === "update" &&
        ["title", "hashtags", "privacy"].some((field) => field in operation.patch));
    return touched ? [result.server_id] : [];
  });
}

export async function syncRoutes(app: FastifyInstance): Promise<void> {
  app.addHook("onRequest", requireSignedIn);

  app.get("/sync/bootstrap", async (request) => {
    const { id: userId, preferences } = signedIn(request).user;
    return app.db.transaction(() => {
      const user = profileState(app.db, userId).record;
      // Tombstones travel too, so a device learns of a deletion whatever it holds.
      const todos = recordViews(app.db, userId, "todo");
      const logItems = recordViews(app.db, userId, "log_item");
      return {
        user,
        todos,
        log_items: logItems,
        cursor: currentCursor(app.db, userId),
        focus: focusGoals(app.db, userId, preferences),
        suggestions: {
          hashtags: hashtagSummaries([...todos, ...logItems].filter((r) => !r.deleted_at)),
          shareable_friends: shareableFriends(app.db, userId),
        },
      };
    })();
  });

  app.get("/sync/changes", { schema: { querystring: changesQuery } }, async (request) => {
    const { after, limit } = request.query as { after: number; limit: number };
    const userId = signedIn(request).user.id;
    // The account travels with the page, so a device can tell an answer meant for another.
    return { ...changesAfter(app.db, userId, after, limit), user_id: userId };
  });

  app.post(
    "/sync/push",
    { schema: { body: pushSchema }, bodyLimit: PUSH_BODY_LIMIT },
    async (request) => {
      const userId = signedIn(request).user.id;
      const { operations, user_id: owner } = request.body as {
        operations: PushOperation[];
        user_id?: number;
      };
      if (owner !== undefined && owner !== userId) {
        throw new ApiFailure(409, "wrongAccount", "sync.error.wrongAccount");
      }
      try {
        const told: number[] = [];
        const results = applyPush(app.db, userId, operations, (before, after, now) => {
          if (after.entityType === "todo" && becameCompleted(before, after.data)) {
            told.push(...recordTaskFinished(app.db, userId, after, now));
          }
        });
        announcePush(app.notifications, userId, results);
        app.assessments.schedule(userId, tasksToAssess(operations, results));
        announceActivity(app.notifications, told);
        return { results, cursor: currentCursor(app.db, userId) };
      } catch (error) {
        if (error instanceof InvalidOperation) {
          throw new ApiFailure(422, "invalidField", "request.error.invalidField", {
            field: error.field,
          });
        }
        throw error;
      }
    },
  );
}
