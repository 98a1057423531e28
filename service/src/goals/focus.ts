// The Focus lists the bootstrap carries, so a device has the active and archived goals (evaluated)
// for offline reading from its first sync. Coaches and reports are not kept by the service yet:
// their lists are empty, as their own requests answer.

import type { EvaluationContext } from "@quorvel/domain";
import type { SqliteDatabase } from "../db.js";
import type { JsonObject } from "../users.js";
import { contextOfViews, evaluate, goalContext } from "./progress.js";
import { goalView, listGoals } from "./store.js";

/** The focus lists; `views` are the user's task and log item views when the caller read them
 * already (the bootstrap), else they are read here. Without goals nothing is read or evaluated. */
export function focusGoals(
  db: SqliteDatabase,
  userId: number,
  preferences: JsonObject,
  views?: { tasks: readonly JsonObject[]; logItems: readonly JsonObject[] },
) {
  const selected = listGoals(db, userId, "selected").map(goalView);
  const archived = listGoals(db, userId, "archived").map(goalView);
  let context: EvaluationContext | undefined;
  const evaluated = (goals: typeof selected) => {
    if (goals.length === 0) return [];
    context ??= views ? contextOfViews(views, preferences) : goalContext(db, userId, preferences);
    return evaluate(goals, context);
  };
  return {
    selected_goals: evaluated(selected),
    archived_goals: evaluated(archived),
    selected_coaches: [],
    reports: [],
  };
}
