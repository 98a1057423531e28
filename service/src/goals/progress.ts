// Goal progress on the service: the shared evaluator of the domain package run over the user's
// stored tasks and log items with their preferences, so the answer is what a device computes
// locally from the same records.
//
// Private items: their title and description are tokens the service cannot read. Their title is
// read as empty, so a "contains word" filter, and a log item's `#tag` written in its title, never
// match them here, and they give no next hint; fields kept in plain (hashtags, dates, estimates)
// count as for any item. A device that holds the key may therefore count more than the service,
// never less. The missing items still list such a task with its stored (encrypted) title, which
// the owner's device can read.

import {
  computeMissingItems,
  createEvaluationContext,
  evaluateGoals,
  type EvaluationContext,
  type Goal,
  type MissingItems,
} from "@quorvel/domain";
import type { SqliteDatabase } from "../db.js";
import { liveRecords, recordView, type StoredRecord } from "../sync-store.js";
import type { JsonObject } from "../users.js";

const readable = (record: StoredRecord) => {
  const view = recordView(record) as unknown as JsonObject;
  return record.data.privacy === "private" ? { ...view, title: "", description: "" } : view;
};

export function goalContext(
  db: SqliteDatabase,
  userId: number,
  preferences: JsonObject,
  now = new Date(),
): EvaluationContext {
  return createEvaluationContext({
    tasks: liveRecords(db, userId, "todo").map(readable),
    logItems: liveRecords(db, userId, "log_item").map(readable),
    now,
    preferences,
  });
}

export function evaluate(
  goals: readonly Record<string, unknown>[],
  context: EvaluationContext,
): Goal[] {
  return evaluateGoals(goals, context);
}

/** The missing items, private tasks listed under their stored titles. */
export function missingItems(
  db: SqliteDatabase,
  userId: number,
  goal: Record<string, unknown>,
  context: EvaluationContext,
): MissingItems {
  const answer = computeMissingItems(goal, context);
  const stored = new Map(
    liveRecords(db, userId, "todo")
      .filter((record) => record.data.privacy === "private")
      .map((record) => [record.id, record.data.title ?? null]),
  );
  if (stored.size === 0) return answer;
  const entries = answer.conditions.flatMap((entry) =>
    entry.kind === "group" ? entry.conditions : [entry],
  );
  for (const entry of entries) {
    for (const item of entry.matching_items) {
      if (stored.has(item.id)) item.title = (stored.get(item.id) as string | null) ?? null;
    }
  }
  return answer;
}
