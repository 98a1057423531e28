// The start-up copy of a user's task rows: one `meta` entry holding the rows as one JSON text,
// with the stamp of the tasks store it was taken at. Reading and parsing one text is many times
// quicker than reading every row, so a start shows the list at once.
//
// The store stays the only source of truth. Every write transaction of the client that touches
// the store also writes a new random stamp in the same transaction (row-cache.ts), so a copy whose
// stamp is not the store's current one is out of date, whoever wrote since, and is not used. A
// failed write rolls its stamp back with its rows, so the copy stays good. The copy is saved
// only in a transaction that finds the stamp it was taken at, and it is checked whole before use:
// a copy of another user, a row that is not a row, or text that does not parse is ignored.

import type { Dexie } from "dexie";
import type { CachedRow } from "./row-cache";

/** The stores whose rows have a start-up copy (the home screen reads only tasks at start). */
export type CopiedStore = "todos";
export const isCopiedStore = (name: string): name is CopiedStore => name === "todos";

/** The store's stamp before any write of this client stamped it. */
export const NO_STAMP = "none";

export const rowsStampKey = (store: string) => `rows-stamp:${store}`;
export const startupCopyKey = (store: string, userId: number) => `startup-rows:${store}:${userId}`;

export const stampOf = (value: unknown): string => (typeof value === "string" ? value : NO_STAMP);
export const newStamp = (): string => crypto.randomUUID();

interface SavedCopy {
  userId: number;
  stamp: string;
  rows: string;
}

type MetaTable = Dexie["tables"][number];

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

const isNumber = (value: unknown): value is number =>
  typeof value === "number" && Number.isFinite(value);

/** A row as the store holds it, of this user; anything else makes the whole copy unusable. */
function isRowOf(value: unknown, userId: number): value is CachedRow {
  return (
    isObject(value) &&
    value.userId === userId &&
    typeof value.clientId === "string" &&
    (value.serverId === null || isNumber(value.serverId)) &&
    isNumber(value.localId) &&
    isObject(value.data) &&
    isNumber(value.revision) &&
    typeof value.syncStatus === "string" &&
    Array.isArray(value.pendingFields) &&
    value.pendingFields.every((field) => typeof field === "string") &&
    (value.deletedAt === null || typeof value.deletedAt === "string")
  );
}

/** The rows of a saved copy, when it is the user's, taken at `stamp` and whole; else null. */
export function rowsOfCopy(saved: unknown, userId: number, stamp: string): CachedRow[] | null {
  if (!isObject(saved) || saved.userId !== userId || saved.stamp !== stamp) return null;
  if (typeof saved.rows !== "string") return null;
  let rows: unknown;
  try {
    rows = JSON.parse(saved.rows);
  } catch {
    return null;
  }
  if (!Array.isArray(rows)) return null;
  let previous: string | null = null;
  for (const row of rows) {
    // In key order and without repeats, as a read of the store gives them.
    if (!isRowOf(row, userId) || (previous !== null && row.clientId <= previous)) return null;
    previous = row.clientId;
  }
  return rows as CachedRow[];
}

/** The user's copy with the store's current stamp, read in one transaction; null when there is
 * none that may be used. */
export async function readStartupCopy(
  db: Dexie,
  store: CopiedStore,
  userId: number,
): Promise<{ rows: CachedRow[]; stamp: string } | null> {
  const meta: MetaTable = db.table("meta");
  const [stampEntry, copyEntry] = await db.transaction("r", meta, () =>
    meta.bulkGet([rowsStampKey(store), startupCopyKey(store, userId)]),
  );
  const stamp = stampOf((stampEntry as { value?: unknown } | undefined)?.value);
  const rows = rowsOfCopy((copyEntry as { value?: unknown } | undefined)?.value, userId, stamp);
  return rows ? { rows, stamp } : null;
}

/** Saves the rows as the user's copy if the store's stamp is still `stamp`; true when saved. */
export async function writeStartupCopy(
  db: Dexie,
  store: CopiedStore,
  userId: number,
  stamp: string,
  rows: readonly CachedRow[],
): Promise<boolean> {
  const saved: SavedCopy = { userId, stamp, rows: JSON.stringify(rows) };
  const meta: MetaTable = db.table("meta");
  return db.transaction("rw", meta, async () => {
    const current = (await meta.get(rowsStampKey(store))) as { value?: unknown } | undefined;
    if (stampOf(current?.value) !== stamp) return false;
    await meta.put({ key: startupCopyKey(store, userId), value: saved });
    return true;
  });
}
