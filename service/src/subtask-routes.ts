// Subtasks, created and reordered directly on the service (the client needs a connection for
// these). Each change is written as a new revision that enters the change feed, so the caller's
// devices pull it, and is announced on the caller's sockets.

import { randomUUID } from "node:crypto";
import { TODO_DEFAULTS } from "@quorvel/domain";
import type { FastifyInstance } from "fastify";
import { requireSignedIn, signedIn } from "./authenticate.js";
import type { SqliteDatabase } from "./db.js";
import { ApiFailure } from "./errors.js";
import { sharedAudience } from "./share-audience.js";
import { normalizeHashtags } from "./sync-push.js";
import {
  findRecordById,
  insertRecord,
  liveRecords,
  recordView,
  type StoredRecord,
  updateRecord as update,
} from "./sync-store.js";
import type { JsonObject } from "./users.js";

/** The longest title a person may give a subtask. */
export const MAX_TITLE_LENGTH = 1000;
/** A private parent's subtask arrives encrypted: a token of a title of the longest length
 * (up to four bytes a character) stays below this. */
export const MAX_ENCRYPTED_TITLE_LENGTH = 8000;

const parentParams = {
  type: "object",
  required: ["parentId"],
  properties: { parentId: { type: "integer" } },
};

const createBody = {
  type: "object",
  required: ["title"],
  additionalProperties: false,
  properties: {
    // Checked below, so an over-long title gets its own message rather than a schema error.
    title: { type: "string" },
    hashtags: {
      type: "array",
      maxItems: 100,
      items: {
        anyOf: [
          { type: "string", maxLength: 100 },
          {
            type: "object",
            required: ["name"],
            properties: { name: { type: "string", maxLength: 100 } },
          },
        ],
      },
    },
  },
};

const reorderBody = {
  type: "object",
  required: ["subtask_ids"],
  additionalProperties: false,
  properties: { subtask_ids: { type: "array", maxItems: 10000, items: { type: "integer" } } },
};

/** The caller's own live top-level task, or 404 for anything else (unknown, deleted, a log
 * item, someone else's); 422 for a subtask. */
function ownParent(db: SqliteDatabase, userId: number, id: number): StoredRecord {
  const record = findRecordById(db, userId, id);
  if (!record || record.entityType !== "todo" || record.deletedAt !== null) {
    throw new ApiFailure(404, "todoNotFound", "todo.error.notFound");
  }
  if (record.data.parent_todo_id != null) {
    throw new ApiFailure(422, "nestedSubtask", "todo.error.nestedSubtask");
  }
  return record;
}

function checkTitle(title: string, parent: StoredRecord): string {
  const trimmed = title.trim();
  if (trimmed === "") throw new ApiFailure(422, "titleEmpty", "todo.error.titleEmpty");
  const max = parent.data.privacy === "private" ? MAX_ENCRYPTED_TITLE_LENGTH : MAX_TITLE_LENGTH;
  if ([...trimmed].length > max) {
    throw new ApiFailure(422, "titleTooLong", "todo.error.titleTooLong", { max: String(max) });
  }
  return trimmed;
}

const subtasksOf = (db: SqliteDatabase, userId: number, parentId: number) =>
  liveRecords(db, userId, "todo").filter((record) => record.data.parent_todo_id === parentId);

const positionOf = (record: StoredRecord) =>
  typeof record.data.subtask_position === "number" ? record.data.subtask_position : -1;

function createSubtask(
  db: SqliteDatabase,
  userId: number,
  parentId: number,
  body: { title: string; hashtags?: unknown[] },
): StoredRecord {
  return db.transaction(() => {
    const parent = ownParent(db, userId, parentId);
    const title = checkTitle(body.title, parent);
    const last = Math.max(-1, ...subtasksOf(db, userId, parentId).map(positionOf));
    const now = new Date().toISOString();
    const data: JsonObject = {
      ...TODO_DEFAULTS,
      title,
      hashtags: normalizeHashtags(body.hashtags ?? []),
      parent_todo_id: parentId,
      subtask_position: last + 1,
      position: null,
      // A private parent's subtasks are private too: their titles arrive encrypted.
      privacy: parent.data.privacy === "private" ? "private" : "normal",
      processing_version: 0,
    };
    return insertRecord(db, {
      userId,
      entityType: "todo",
      clientId: randomUUID(),
      revision: 1,
      data,
      fieldRevisions: Object.fromEntries(Object.keys(data).map((field) => [field, 1])),
      createdAt: now,
      deletedAt: null,
    });
  })();
}

/** Every live subtask of the parent, each once, in the new order; anything else is refused
 * whole, so a stale or forged list moves nothing. */
function reorderSubtasks(db: SqliteDatabase, userId: number, parentId: number, ids: number[]) {
  return db.transaction(() => {
    ownParent(db, userId, parentId);
    const subtasks = new Map(subtasksOf(db, userId, parentId).map((r) => [r.id, r]));
    const exact =
      ids.length === subtasks.size &&
      new Set(ids).size === ids.length &&
      ids.every((id) => subtasks.has(id));
    if (!exact) throw new ApiFailure(422, "subtaskIdsMismatch", "todo.error.subtaskIdsMismatch");
    return ids.map((id, index) =>
      update(db, subtasks.get(id) as StoredRecord, { subtask_position: index }),
    );
  })();
}

export async function subtaskRoutes(app: FastifyInstance): Promise<void> {
  app.addHook("onRequest", requireSignedIn);

  app.post(
    "/todos/:parentId/subtasks",
    { schema: { params: parentParams, body: createBody } },
    async (request) => {
      const userId = signedIn(request).user.id;
      const { parentId } = request.params as { parentId: number };
      const record = createSubtask(app.db, userId, parentId, request.body as { title: string });
      for (const person of [userId, ...sharedAudience(app.db, record)]) {
        app.notifications.notify(person, "todo_updated");
      }
      app.assessments.schedule(userId, [record.id]);
      return { todo: recordView(record) };
    },
  );

  app.patch(
    "/todos/:parentId/subtasks/reorder",
    { schema: { params: parentParams, body: reorderBody } },
    async (request) => {
      const userId = signedIn(request).user.id;
      const { parentId } = request.params as { parentId: number };
      const { subtask_ids: ids } = request.body as { subtask_ids: number[] };
      const subtasks = reorderSubtasks(app.db, userId, parentId, ids);
      const parent = findRecordById(app.db, userId, parentId);
      for (const person of [userId, ...(parent ? sharedAudience(app.db, parent) : [])]) {
        app.notifications.notify(person, "todo_updated");
      }
      return { subtasks: subtasks.map(recordView) };
    },
  );
}
