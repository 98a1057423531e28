// The first download on a device that holds none of the user's tasks: the received tasks are
// announced, as the rows the store is about to hold, before the (long) write of the whole answer
// begins, so the home screen can show them at once; when the write has ended, committed or not,
// that is announced too, and the screen reads the store again. Announcements go to listeners on
// the next turn of the event loop, outside the bootstrap's transaction.

import { assembleTodoLists, type Todo, type TodoLists } from "@quorvel/domain";
import type { Table } from "dexie";
import { currentTime } from "./clock";
import { normalizeTodo, todoFromRow } from "./normalize";
import { readUserKeysFrom } from "./row-cache";
import { RowBatch } from "./server-records";
import type { JsonObject, LocalEntityRow } from "./types";

export type FirstRowsEvent =
  /** The task list the store will give once the write has committed (not yet decrypted). */
  { kind: "preview"; userId: number; lists: TodoLists } | { kind: "settled"; userId: number };

type Listener = (event: FirstRowsEvent) => void;

const listeners = new Set<Listener>();

/** Listens to the announcements; returns the way to stop. */
export function onFirstRows(listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

function announce(event: FirstRowsEvent): void {
  if (listeners.size === 0) return;
  setTimeout(() => {
    for (const listener of [...listeners]) listener(event);
  }, 0);
}

/** The live task records the store will hold once the received tasks are written over no rows. */
function rowsOverNothing(userId: number, received: readonly JsonObject[]): Todo[] {
  const batch = new RowBatch(userId, new Map());
  for (const record of received) batch.merge(normalizeTodo, { record, keepPending: true });
  const rows: LocalEntityRow[] = [...batch.written.values()];
  return rows
    .filter((row) => row.userId === userId && row.deletedAt === null)
    .map((row) => todoFromRow(row));
}

/**
 * Announces the received tasks when the store holds no task row of the user (a new device);
 * true when it did, and then `settleFirstRows` must follow once the write has ended.
 */
export async function previewFirstRows(
  table: Table<LocalEntityRow, [number, string]>,
  userId: number,
  received: readonly JsonObject[],
): Promise<boolean> {
  if (listeners.size === 0 || received.length === 0) return false;
  if ((await readUserKeysFrom(table, userId)).length > 0) return false;
  const lists = assembleTodoLists<Todo>(rowsOverNothing(userId, received), currentTime());
  announce({ kind: "preview", userId, lists });
  return true;
}

export function settleFirstRows(userId: number): void {
  announce({ kind: "settled", userId });
}
