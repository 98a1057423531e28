// Task requests that go to the service directly rather than through the outbox: the manual
// order and the occurrences of recurring tasks. Each change also enters the change feed.

import type { FastifyInstance } from "fastify";
import { requireSignedIn, signedIn } from "./authenticate.js";
import {
  checkLocalDate,
  completeRecurring,
  deleteRecurringInstance,
  dismissRecurring,
  reorderTodos,
} from "./recurring-todos.js";
import { announceActivity } from "./activity/record.js";
import { recordTaskFinished } from "./activity/task-producers.js";
import { sharedAudience } from "./share-audience.js";
import { findRecordById, liveRecords, recordView } from "./sync-store.js";
import { todoLists } from "./todo-list.js";
import { showAssessments } from "./users.js";

const idParams = {
  type: "object",
  required: ["id"],
  properties: { id: { type: "integer" } },
};

const localDateBody = {
  type: "object",
  required: ["local_date"],
  additionalProperties: false,
  properties: { local_date: { type: "string", pattern: "^\\d{4}-\\d{2}-\\d{2}$" } },
};

const reorderBody = {
  type: "object",
  required: ["todo_ids"],
  additionalProperties: false,
  properties: {
    todo_ids: { type: "array", maxItems: 10000, items: { type: "integer" } },
  },
};

export async function todoRoutes(app: FastifyInstance): Promise<void> {
  app.addHook("onRequest", requireSignedIn);

  /** The owner and everyone a recurring task is shared with see its occurrences change. */
  const announceToViewers = (userId: number, templateId: number) => {
    const template = findRecordById(app.db, userId, templateId);
    for (const person of [userId, ...(template ? sharedAudience(app.db, template) : [])]) {
      app.notifications.notify(person, "todo_updated");
    }
  };

  app.get("/todos/settings/show-assessments", async (request) => ({
    enabled: showAssessments(signedIn(request).user.preferences),
  }));

  app.patch("/todos/reorder", { schema: { body: reorderBody } }, async (request) => {
    const userId = signedIn(request).user.id;
    const { todo_ids: ids } = request.body as { todo_ids: number[] };
    for (const owner of reorderTodos(app.db, userId, ids)) {
      app.notifications.notify(owner, "todo_updated");
    }
    return todoLists(liveRecords(app.db, userId, "todo").map(recordView));
  });

  app.post(
    "/todos/:id/complete-recurring",
    { schema: { params: idParams, body: localDateBody } },
    async (request) => {
      const userId = signedIn(request).user.id;
      const { id } = request.params as { id: number };
      const day = checkLocalDate((request.body as { local_date: string }).local_date);
      const told: number[] = [];
      const answer = completeRecurring(app.db, userId, id, day, (instance, template, now) =>
        told.push(...recordTaskFinished(app.db, userId, instance, now, template)),
      );
      announceToViewers(userId, id);
      announceActivity(app.notifications, told);
      app.assessments.schedule(userId, [answer.completed_instance.id]);
      return answer;
    },
  );

  app.post(
    "/todos/:id/dismiss-recurring",
    { schema: { params: idParams, body: localDateBody } },
    async (request) => {
      const userId = signedIn(request).user.id;
      const { id } = request.params as { id: number };
      const day = checkLocalDate((request.body as { local_date: string }).local_date);
      const answer = dismissRecurring(app.db, userId, id, day);
      announceToViewers(userId, id);
      return answer;
    },
  );

  app.delete("/todos/:id/recurring-instance", { schema: { params: idParams } }, async (request) => {
    const userId = signedIn(request).user.id;
    const { id } = request.params as { id: number };
    const answer = deleteRecurringInstance(app.db, userId, id);
    app.notifications.notify(userId, "todo_updated");
    return answer;
  });
}
