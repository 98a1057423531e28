// The tasks shared with the caller: the list, the changes the people a task is shared with may
// make, and their subtasks. Each change is announced to everyone who sees the task, and a task
// finished by someone it is shared with tells its owner and the others it is shared with.

import type { FastifyInstance } from "fastify";
import { announceActivity } from "./activity/record.js";
import { becameCompleted, recordSharedFinish } from "./activity/task-producers.js";
import { requireSignedIn, signedIn } from "./authenticate.js";
import { MAX_MENTIONS } from "./mentions.js";
import {
  applySharedChange,
  createSharedSubtask,
  MAX_TITLE,
  sharedTodos,
  sharedView,
  type SharedChangeOutcome,
} from "./shared-todos.js";

const idParams = {
  type: "object",
  required: ["id"],
  properties: { id: { type: "integer" } },
};

const nullable = (schema: Record<string, unknown>) => ({
  ...schema,
  type: [schema.type as string, "null"],
});
const day = { type: "string", pattern: "^\\d{4}-\\d{2}-\\d{2}$" };
const title = { type: "string", minLength: 1, maxLength: MAX_TITLE, pattern: "\\S" };

/** The shapes of the fields a person a task is shared with may send; who may send which field
 * is checked after (other task fields are the owner's: 403; anything else: 422). */
const sharedPatchBody = {
  type: "object",
  minProperties: 1,
  properties: {
    title,
    description: nullable({ type: "string", maxLength: 100_000 }),
    hashtags: {
      type: "array",
      maxItems: 100,
      items: {
        anyOf: [
          { type: "string", maxLength: 200 },
          {
            type: "object",
            required: ["name"],
            properties: { name: { type: "string", maxLength: 200 } },
          },
        ],
      },
    },
    mentions: { type: "array", maxItems: MAX_MENTIONS },
    is_completed: { type: "boolean" },
    completed_at: nullable({ type: "string", maxLength: 40 }),
    is_dropped: { type: "boolean" },
    due_date: nullable(day),
    due_time: nullable({ type: "string", pattern: "^([01]\\d|2[0-3]):[0-5]\\d(:[0-5]\\d)?$" }),
    finish_between_start: nullable(day),
    finish_between_end: nullable(day),
    someday: { type: "boolean" },
    hide_from_agenda: { type: "boolean" },
    duration_minutes: nullable({ type: "integer", minimum: 1, maximum: 100_000 }),
    icon: nullable({ type: "string", maxLength: 64 }),
    pinned_to_today_date: nullable(day),
    is_stale: { type: "boolean" },
  },
};

const subtaskBody = {
  type: "object",
  required: ["title"],
  additionalProperties: false,
  properties: { title },
};

export async function sharedTodoRoutes(app: FastifyInstance): Promise<void> {
  app.addHook("onRequest", requireSignedIn);

  const announce = (outcome: SharedChangeOutcome, actorId: number) => {
    for (const userId of new Set([...outcome.audience, actorId])) {
      app.notifications.notify(userId, "todo_updated");
    }
  };

  app.get("/todos/shared", async (request) => ({
    shared: sharedTodos(app.db, signedIn(request).user.id),
    // Task themes are not kept yet; shared tasks carry none.
    themes: [],
  }));

  app.patch(
    "/todos/shared/:id",
    { schema: { params: idParams, body: sharedPatchBody } },
    async (request) => {
      const { user } = signedIn(request);
      const { id } = request.params as { id: number };
      const patch = request.body as Record<string, unknown>;
      const told: number[] = [];
      const outcome = app.db.transaction(() => {
        const result = applySharedChange(app.db, user.id, id, patch);
        const { record, before } = result;
        if (record.data.privacy !== "private" && becameCompleted(before, record.data)) {
          told.push(...recordSharedFinish(app.db, result, user.id));
        }
        return result;
      })();
      announce(outcome, user.id);
      announceActivity(app.notifications, told);
      // A new title is assessed again, for its owner.
      if ("title" in patch || "hashtags" in patch) {
        app.assessments.schedule(outcome.record.userId, [outcome.record.id]);
      }
      // Nobody is added to a task this way, so no share can fail.
      return { todo: sharedView(app.db, outcome.record), failed_shares: [] };
    },
  );

  app.post(
    "/todos/shared/:id/subtasks",
    { schema: { params: idParams, body: subtaskBody } },
    async (request) => {
      const { user } = signedIn(request);
      const { id } = request.params as { id: number };
      const text = (request.body as { title: string }).title.trim();
      const outcome = createSharedSubtask(app.db, user.id, id, text);
      announce(outcome, user.id);
      app.assessments.schedule(outcome.record.userId, [outcome.record.id]);
      return { todo: sharedView(app.db, outcome.record) };
    },
  );
}
