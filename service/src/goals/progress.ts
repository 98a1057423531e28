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

/** An item as the evaluator reads it: a private item's texts are tokens, read as empty. */
const readable = (view: JsonObject): JsonObject =>
  view.privacy === "private" ? { ...view, title: "", description: "" } : view;

const live = (views: readonly JsonObject[]) =>
  views.filter((view) => view.deleted_at == null).map(readable);

/** The evaluation context over the item views a caller already read (tombstones are skipped). */
export function contextOfViews(
  views: { tasks: readonly JsonObject[]; logItems: readonly JsonObject[] },
  preferences: JsonObject,
  now = new Date(),
): EvaluationContext {
  return createEvaluationContext({
    tasks: live(views.tasks),
    logItems: live(views.logItems),
    now,
    preferences,
  });
}

export function goalContext(
  db: SqliteDatabase,
  userId: number,
  preferences: JsonObject,
  now = new Date(),
): EvaluationContext {
  const views = (type: "todo" | "log_item") =>
    liveRecords(db, userId, type).map((record: StoredRecord) => recordView(record) as JsonObject);
  return contextOfViews({ tasks: views("todo"), logItems: views("log_item") }, preferences, now);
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
