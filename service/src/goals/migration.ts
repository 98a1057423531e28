import type { Migration } from "../db.js";

/** Goals: the definition as JSON, the library order, the place in the active set (null when not
 * active), the archive, the public store and, for an adopted copy, the goal it was copied from. */
export const GOALS_MIGRATION: Migration = {
  id: "0009_goals",
  up: (db) =>
    db.exec(`
      CREATE TABLE goals (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        user_id INTEGER NOT NULL REFERENCES users (id) ON DELETE CASCADE,
        definition TEXT NOT NULL,
        position INTEGER NOT NULL,
        selected_position INTEGER,
        is_archived INTEGER NOT NULL DEFAULT 0,
        is_public INTEGER NOT NULL DEFAULT 0,
        source_goal_id INTEGER,
        created_at TEXT NOT NULL,
        updated_at TEXT NOT NULL
      );
      CREATE INDEX goals_by_user ON goals (user_id, position);
      CREATE INDEX goals_public ON goals (is_public) WHERE is_public = 1;
      CREATE INDEX goals_by_source ON goals (source_goal_id, user_id);
    `),
};
