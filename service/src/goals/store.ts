// The goals table: reading a person's goals in library, active or archive order, the public
// store, and the writes. Every read that takes a goal id also takes the caller, so a goal of
// someone else is never found by a request that changes or evaluates it.

import type { SqliteDatabase } from "../db.js";
import { publicName } from "../mentions.js";
import { parseObject } from "../users.js";
import type { GoalDefinition } from "@quorvel/domain";

interface GoalRow {
  id: number;
  user_id: number;
  definition: string;
  position: number;
  selected_position: number | null;
  is_archived: number;
  is_public: number;
  source_goal_id: number | null;
  created_at: string;
  updated_at: string;
}

export interface StoredGoal {
  id: number;
  userId: number;
  definition: GoalDefinition;
  position: number;
  selected: boolean;
  isArchived: boolean;
  isPublic: boolean;
  createdAt: string;
  updatedAt: string;
}

function fromRow(row: GoalRow): StoredGoal {
  return {
    id: row.id,
    userId: row.user_id,
    definition: parseObject(row.definition) as unknown as GoalDefinition,
    position: row.position,
    selected: row.selected_position !== null,
    isArchived: row.is_archived === 1,
    isPublic: row.is_public === 1,
    createdAt: row.created_at,
    updatedAt: row.updated_at,
  };
}

/** The goal record as the client reads it, before evaluation. */
export function goalView(goal: StoredGoal): Record<string, unknown> {
  return {
    ...goal.definition,
    id: goal.id,
    is_public: goal.isPublic,
    is_archived: goal.isArchived,
    position: goal.position,
    created_at: goal.createdAt,
    updated_at: goal.updatedAt,
  };
}

/** The caller's own goal, or null (unknown, or someone else's). */
export function findOwnGoal(db: SqliteDatabase, userId: number, id: number): StoredGoal | null {
  const row = db.prepare("SELECT * FROM goals WHERE id = ? AND user_id = ?").get(id, userId) as
    GoalRow | undefined;
  return row ? fromRow(row) : null;
}

/** A goal the caller may copy: their own, or one another person published and keeps active. */
export function findAdoptableGoal(
  db: SqliteDatabase,
  userId: number,
  id: number,
): StoredGoal | null {
  const row = db
    .prepare(
      "SELECT * FROM goals WHERE id = ? AND (user_id = ? OR (is_public = 1 AND is_archived = 0))",
    )
    .get(id, userId) as GoalRow | undefined;
  return row ? fromRow(row) : null;
}

export type GoalList = "library" | "selected" | "archived";

const LIST_QUERIES: Record<GoalList, string> = {
  library: "SELECT * FROM goals WHERE user_id = ? ORDER BY position, id",
  selected:
    "SELECT * FROM goals WHERE user_id = ? AND selected_position IS NOT NULL AND is_archived = 0 ORDER BY selected_position, id",
  archived: "SELECT * FROM goals WHERE user_id = ? AND is_archived = 1 ORDER BY position, id",
};

export function listGoals(db: SqliteDatabase, userId: number, list: GoalList): StoredGoal[] {
  return (db.prepare(LIST_QUERIES[list]).all(userId) as GoalRow[]).map(fromRow);
}

/** The public store: every published goal that is not archived, newest first, with its owner's
 * public name and whether the caller already has it (their own, or a copy of it). */
export function publicGoals(db: SqliteDatabase, userId: number): Record<string, unknown>[] {
  const rows = db
    .prepare(
      `SELECT g.*, u.display_name AS owner_name, u.profile_id AS owner_profile,
         (g.user_id = @caller OR EXISTS (
           SELECT 1 FROM goals c WHERE c.source_goal_id = g.id AND c.user_id = @caller
         )) AS is_added
       FROM goals g JOIN users u ON u.id = g.user_id
       WHERE g.is_public = 1 AND g.is_archived = 0
       ORDER BY g.id DESC`,
    )
    .all({ caller: userId }) as (GoalRow & {
    owner_name: string | null;
    owner_profile: string;
    is_added: number;
  })[];
  return rows.map((row) => ({
    ...goalView(fromRow(row)),
    // The owner's library order means nothing to others.
    position: null,
    owner_display_name: publicName(row.owner_name, row.owner_profile),
    is_added: row.is_added === 1,
  }));
}

function nextPosition(
  db: SqliteDatabase,
  userId: number,
  column: "position" | "selected_position",
) {
  const row = db
    .prepare(`SELECT MAX(${column}) AS last FROM goals WHERE user_id = ?`)
    .get(userId) as {
    last: number | null;
  };
  return (row.last ?? -1) + 1;
}

export function insertGoal(
  db: SqliteDatabase,
  userId: number,
  definition: GoalDefinition,
  { isPublic = false, sourceGoalId = null }: { isPublic?: boolean; sourceGoalId?: number | null },
): StoredGoal {
  const now = new Date().toISOString();
  const result = db
    .prepare(
      `INSERT INTO goals (user_id, definition, position, is_public, source_goal_id, created_at, updated_at)
       VALUES (?, ?, ?, ?, ?, ?, ?)`,
    )
    .run(
      userId,
      JSON.stringify(definition),
      nextPosition(db, userId, "position"),
      isPublic ? 1 : 0,
      sourceGoalId,
      now,
      now,
    );
  const stored = findOwnGoal(db, userId, Number(result.lastInsertRowid));
  if (!stored) throw new Error("The new goal disappeared");
  return stored;
}

export function updateGoal(
  db: SqliteDatabase,
  goal: StoredGoal,
  definition: GoalDefinition,
  isPublic: boolean,
): void {
  db.prepare(
    "UPDATE goals SET definition = ?, is_public = ?, updated_at = ? WHERE id = ? AND user_id = ?",
  ).run(
    JSON.stringify(definition),
    isPublic ? 1 : 0,
    new Date().toISOString(),
    goal.id,
    goal.userId,
  );
}

export function deleteGoal(db: SqliteDatabase, goal: StoredGoal): void {
  db.prepare("DELETE FROM goals WHERE id = ? AND user_id = ?").run(goal.id, goal.userId);
}

/** Archiving takes a goal out of the active set; restoring puts it back at the end. */
export function setArchived(db: SqliteDatabase, goal: StoredGoal, archived: boolean): void {
  const selected = archived ? null : nextPosition(db, goal.userId, "selected_position");
  db.prepare(
    `UPDATE goals SET is_archived = ?, selected_position = ?, updated_at = ?
     WHERE id = ? AND user_id = ?`,
  ).run(archived ? 1 : 0, selected, new Date().toISOString(), goal.id, goal.userId);
}

/** The active set becomes exactly these goals, in this order. */
export function setSelection(db: SqliteDatabase, userId: number, goalIds: readonly number[]): void {
  db.prepare("UPDATE goals SET selected_position = NULL WHERE user_id = ?").run(userId);
  const select = db.prepare("UPDATE goals SET selected_position = ? WHERE id = ? AND user_id = ?");
  goalIds.forEach((id, index) => select.run(index, id, userId));
}

/** The named goals first, in this order; the others keep their order after them. */
export function setLibraryOrder(db: SqliteDatabase, userId: number, goalIds: readonly number[]) {
  const named = new Set(goalIds);
  const rest = listGoals(db, userId, "library")
    .map((goal) => goal.id)
    .filter((id) => !named.has(id));
  const place = db.prepare("UPDATE goals SET position = ? WHERE id = ? AND user_id = ?");
  [...goalIds, ...rest].forEach((id, index) => place.run(index, id, userId));
}
