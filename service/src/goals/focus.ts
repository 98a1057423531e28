// The Focus lists the bootstrap carries, so a device has the active and archived goals (evaluated)
// for offline reading from its first sync. Coaches and reports are not kept by the service yet:
// their lists are empty, as their own requests answer.

import type { SqliteDatabase } from "../db.js";
import type { JsonObject } from "../users.js";
import { evaluate, goalContext } from "./progress.js";
import { goalView, listGoals } from "./store.js";

export function focusGoals(db: SqliteDatabase, userId: number, preferences: JsonObject) {
  const context = goalContext(db, userId, preferences);
  const evaluated = (list: "selected" | "archived") =>
    evaluate(listGoals(db, userId, list).map(goalView), context);
  return {
    selected_goals: evaluated("selected"),
    archived_goals: evaluated("archived"),
    selected_coaches: [],
    reports: [],
  };
}
