// Pushed operations the service has applied, by operation id: a push sent again (its answer was
// lost, or two runs overlapped) must not apply an old change over a newer one.

import type { SqliteDatabase } from "./db.js";
import type { FieldConflict } from "./sync-push.js";

export const SYNC_OPERATION_LOG_MIGRATION = {
  id: "0006_sync_operation_log",
  up: (db: SqliteDatabase) =>
    db.exec(`
      CREATE TABLE sync_operations (
        user_id INTEGER NOT NULL REFERENCES users (id) ON DELETE CASCADE,
        operation_id TEXT NOT NULL,
        status TEXT NOT NULL,
        conflicts TEXT,
        PRIMARY KEY (user_id, operation_id)
      );
    `),
};

export interface LoggedOperation {
  status: string;
  conflicts?: FieldConflict[];
}

export function findLoggedOperation(
  db: SqliteDatabase,
  userId: number,
  operationId: string,
): LoggedOperation | null {
  const row = db
    .prepare("SELECT status, conflicts FROM sync_operations WHERE user_id = ? AND operation_id = ?")
    .get(userId, operationId) as { status: string; conflicts: string | null } | undefined;
  if (!row) return null;
  return {
    status: row.status,
    ...(row.conflicts ? { conflicts: JSON.parse(row.conflicts) as FieldConflict[] } : {}),
  };
}

export function logOperation(
  db: SqliteDatabase,
  userId: number,
  operationId: string,
  outcome: LoggedOperation,
): void {
  db.prepare(
    `INSERT OR IGNORE INTO sync_operations (user_id, operation_id, status, conflicts)
     VALUES (?, ?, ?, ?)`,
  ).run(
    userId,
    operationId,
    outcome.status,
    outcome.conflicts ? JSON.stringify(outcome.conflicts) : null,
  );
}
