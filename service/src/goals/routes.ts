// The goal requests: the library, the active set and the archive (evaluated), one goal and its
// missing items, create / update / delete, the order of the library and of the active set,
// archive and restore, the public store and adopting a copy with one's own values. Every goal id
// is looked up together with the caller: another person's goal is "not found", except a
// published one, which may be read and copied but never changed.

import { randomUUID } from "node:crypto";
import type { FastifyInstance, FastifyRequest } from "fastify";
import { requireSignedIn, signedIn } from "../authenticate.js";
import type { SqliteDatabase } from "../db.js";
import { ApiFailure } from "../errors.js";
import { requestLocale } from "../locale.js";
import { translate } from "../messages.js";
import { applyConfiguration } from "./configure.js";
import {
  checkGoalConfigurableValues,
  checkGoalDefinition,
  GoalInvalid,
  type GoalConfigurableField,
  type GoalDefinition,
} from "@quorvel/domain";
import { definitionChanges, type BodyInvalid } from "./definition.js";
import { evaluate, goalContext, missingItems } from "./progress.js";
import {
  deleteGoal,
  findAdoptableGoal,
  findOwnGoal,
  goalView,
  insertGoal,
  listGoals,
  publicGoals,
  setArchived,
  setLibraryOrder,
  setSelection,
  updateGoal,
  type GoalList,
  type StoredGoal,
} from "./store.js";

/** Room for a pasted export with thousands of conditions, so it is refused for what it holds
 * rather than for its size. */
const GOAL_BODY_LIMIT = 4 * 1024 * 1024;
const MAX_IDS = 1000;

const idParams = {
  type: "object",
  required: ["id"],
  properties: { id: { type: "integer", minimum: 1 } },
};

const reorderBody = {
  type: "object",
  required: ["goal_ids"],
  additionalProperties: false,
  properties: { goal_ids: { type: "array", maxItems: MAX_IDS, items: { type: "integer" } } },
};

const selectionBody = {
  type: "object",
  required: ["selections"],
  additionalProperties: false,
  properties: {
    selections: {
      type: "array",
      maxItems: MAX_IDS,
      items: {
        type: "object",
        required: ["goal_id"],
        properties: { goal_id: { type: "integer" } },
      },
    },
  },
};

const adoptBody = {
  type: "object",
  required: ["source_goal_id"],
  additionalProperties: false,
  properties: {
    source_goal_id: { type: "integer" },
    configurable_values: { type: ["object", "null"] },
  },
};

const configurationBody = {
  type: "object",
  required: ["configurable_values"],
  additionalProperties: false,
  properties: { configurable_values: { type: "object" } },
};

const notFound = () => new ApiFailure(404, "goalNotFound", "goals.error.notFound");

/** A refused definition as a 400 that names the field and what it must be, in the request's
 * language. */
function refuse(request: FastifyRequest, error: BodyInvalid): ApiFailure {
  const locale = requestLocale(request.headers);
  return new ApiFailure(400, "goalFieldInvalid", "goals.error.invalid", {
    field: error.field,
    expected: translate(error.expected, locale, error.params),
  });
}

function checked<T>(request: FastifyRequest, work: () => T): T {
  try {
    return work();
  } catch (error) {
    if (error instanceof GoalInvalid) throw refuse(request, error as BodyInvalid);
    throw error;
  }
}

function ownGoal(db: SqliteDatabase, userId: number, id: number): StoredGoal {
  const goal = findOwnGoal(db, userId, id);
  if (!goal) throw notFound();
  return goal;
}

/** Ids that must all be the caller's own goals, each named once. */
function checkOwnIds(db: SqliteDatabase, userId: number, ids: readonly number[], field: string) {
  if (new Set(ids).size !== ids.length) {
    throw new ApiFailure(400, "goalIdsRepeated", "goals.error.repeated", { field });
  }
  return ids.map((id) => ownGoal(db, userId, id));
}

export async function goalRoutes(app: FastifyInstance): Promise<void> {
  app.addHook("onRequest", requireSignedIn);
  const db = app.db;

  const caller = (request: FastifyRequest) => signedIn(request).user;
  const evaluated = (request: FastifyRequest, goals: StoredGoal[]) => {
    const user = caller(request);
    return evaluate(goals.map(goalView), goalContext(db, user.id, user.preferences));
  };
  const one = (request: FastifyRequest, goal: StoredGoal) => evaluated(request, [goal])[0];
  const list = (name: GoalList) => async (request: FastifyRequest) => ({
    goals: evaluated(request, listGoals(db, caller(request).id, name)),
  });

  app.get("/goals", list("library"));
  app.get("/goals/selected", list("selected"));
  app.get("/goals/archived", list("archived"));
  app.get("/goals/marketplace", async (request) => ({
    goals: publicGoals(db, caller(request).id),
  }));

  app.get("/goals/:id", { schema: { params: idParams } }, async (request) => {
    const { id } = request.params as { id: number };
    const userId = caller(request).id;
    const own = findOwnGoal(db, userId, id);
    if (own) return { goal: one(request, own) };
    // A published goal of someone else reads as its definition: their progress is theirs.
    const shared = findAdoptableGoal(db, userId, id);
    if (!shared) throw notFound();
    return { goal: { ...goalView(shared), position: null } };
  });

  app.get("/goals/:id/missing", { schema: { params: idParams } }, async (request) => {
    const { id } = request.params as { id: number };
    const user = caller(request);
    const goal = ownGoal(db, user.id, id);
    return missingItems(db, user.id, goalView(goal), goalContext(db, user.id, user.preferences));
  });

  app.post("/goals", { bodyLimit: GOAL_BODY_LIMIT }, async (request) => {
    const userId = caller(request).id;
    const goal = checked(request, () => {
      const { changes, isPublic } = definitionChanges(request.body);
      const definition = applyConfiguration(checkGoalDefinition(changes, randomUUID()));
      return insertGoal(db, userId, definition, { isPublic: isPublic ?? false });
    });
    return { goal: one(request, goal) };
  });

  app.patch(
    "/goals/:id",
    { schema: { params: idParams }, bodyLimit: GOAL_BODY_LIMIT },
    async (request) => {
      const { id } = request.params as { id: number };
      const userId = caller(request).id;
      const updated = db.transaction(() => {
        const goal = ownGoal(db, userId, id);
        checked(request, () => {
          const { changes, isPublic } = definitionChanges(request.body);
          const merged = { ...goal.definition, ...changes };
          // A new title without new fields is the new template of the title's bindings, as the
          // editor sends it; otherwise the stored template would fill the old title back in.
          if (typeof changes.title === "string" && !("configurable_fields" in changes)) {
            merged.configurable_fields = retitled(
              goal.definition.configurable_fields,
              changes.title,
            );
          }
          const definition = applyConfiguration(
            checkGoalDefinition(merged, goal.definition.icon_seed),
          );
          updateGoal(db, goal, definition, isPublic ?? goal.isPublic);
        });
        return ownGoal(db, userId, id);
      })();
      return { goal: one(request, updated) };
    },
  );

  app.delete("/goals/:id", { schema: { params: idParams } }, async (request) => {
    const { id } = request.params as { id: number };
    deleteGoal(db, ownGoal(db, caller(request).id, id));
    return { ok: true };
  });

  app.put("/goals/reorder", { schema: { body: reorderBody } }, async (request) => {
    const { goal_ids: ids } = request.body as { goal_ids: number[] };
    const userId = caller(request).id;
    db.transaction(() => {
      checkOwnIds(db, userId, ids, "goal_ids");
      setLibraryOrder(db, userId, ids);
    })();
    return { ok: true };
  });

  app.put("/goals/selected", { schema: { body: selectionBody } }, async (request) => {
    const ids = (request.body as { selections: { goal_id: number }[] }).selections.map(
      (selection) => selection.goal_id,
    );
    const userId = caller(request).id;
    db.transaction(() => {
      const goals = checkOwnIds(db, userId, ids, "selections");
      const archived = goals.find((goal) => goal.isArchived);
      if (archived) {
        throw new ApiFailure(409, "goalArchived", "goals.error.archived", {
          id: String(archived.id),
        });
      }
      setSelection(db, userId, ids);
    })();
    return { ok: true };
  });

  for (const [action, archived] of [
    ["archive", true],
    ["restore", false],
  ] as const) {
    app.post(`/goals/:id/${action}`, { schema: { params: idParams } }, async (request) => {
      const { id } = request.params as { id: number };
      const userId = caller(request).id;
      const goal = db.transaction(() => {
        const found = ownGoal(db, userId, id);
        if (found.isArchived !== archived) setArchived(db, found, archived);
        return ownGoal(db, userId, id);
      })();
      return { goal: one(request, goal) };
    });
  }

  app.patch(
    "/goals/:id/configuration",
    { schema: { params: idParams, body: configurationBody } },
    async (request) => {
      const { id } = request.params as { id: number };
      const { configurable_values: values } = request.body as { configurable_values: object };
      const userId = caller(request).id;
      const updated = db.transaction(() => {
        const goal = ownGoal(db, userId, id);
        checked(request, () => {
          const definition = configured(goal.definition, values);
          updateGoal(db, goal, definition, goal.isPublic);
        });
        return ownGoal(db, userId, id);
      })();
      return { goal: one(request, updated) };
    },
  );

  app.post("/goals/import", { schema: { body: adoptBody } }, async (request) => {
    const { source_goal_id: sourceId, configurable_values: values } = request.body as {
      source_goal_id: number;
      configurable_values?: object | null;
    };
    const userId = caller(request).id;
    const goal = db.transaction(() => {
      const source = findAdoptableGoal(db, userId, sourceId);
      if (!source) throw notFound();
      return checked(request, () =>
        insertGoal(db, userId, configured(source.definition, values ?? {}), {
          sourceGoalId: source.id,
        }),
      );
    })();
    return { goal: one(request, goal) };
  });
}

function retitled(
  fields: readonly GoalConfigurableField[],
  title: string,
): GoalConfigurableField[] {
  return fields.map((field) => ({
    ...field,
    bindings: field.bindings.map((binding) =>
      binding.path === "title" && binding.mode === "template"
        ? { ...binding, template: title }
        : binding,
    ),
  }));
}

/** The definition with these values over its current ones, applied to the bound places. */
function configured(definition: GoalDefinition, values: object): GoalDefinition {
  const merged = {
    ...definition.configurable_values,
    ...checkGoalConfigurableValues(values, definition.configurable_fields),
  };
  return applyConfiguration({ ...definition, configurable_values: merged });
}
