// The user's task and log item rows: reading them from the store, and an in-memory copy per user
// that the list reads use instead of the store while it is known to match the store.
//
// Every write to the two stores made through this page's database passes the middleware below.
// While a write transaction is open the copy is not used; when it commits, its changes are
// applied to the copy (a large or unusual write drops the copy instead); when it aborts, nothing
// changes. A read that fills the copy keeps its result only if no write started or ended while
// it ran. Other pages of the client announce their commits on a broadcast channel, and the copy
// of a store is dropped when such an announcement arrives. Without a broadcast channel, or when
// a write cannot be followed, the copy is never used.
//
// Every write transaction that touches the two stores also writes a new stamp of each store it
// changes into `meta`, in the same transaction; the in-memory copy knows the stamp it matches, and
// the start-up copy of the task rows (startup-copy.ts) is saved from it, a little after the
// writes settle, and read by the first list read of a start.

import {
  Dexie,
  type DBCore,
  type DBCoreMutateRequest,
  type DBCoreTransaction,
  type Middleware,
  type Table,
} from "dexie";
import { copyValue, type RecordSource } from "./normalize";
import {
  isCopiedStore,
  newStamp,
  readStartupCopy,
  rowsStampKey,
  stampOf,
  writeStartupCopy,
} from "./startup-copy";
import type { LocalEntityRow } from "./types";

type EntityTable = Table<LocalEntityRow, [number, string]>;
type CachedStore = "todos" | "logItems";

const isCachedStore = (name: string): name is CachedStore =>
  name === "todos" || name === "logItems";

/** What the list reads use of a row. */
export type CachedRow = RecordSource & Pick<LocalEntityRow, "userId" | "deletedAt">;

/** A transaction writing more rows than this drops the copy rather than updating it. */
const APPLY_LIMIT = 500;

const lowerKey = (userId: number) => [userId, Dexie.minKey];
const upperKey = (userId: number) => [userId, Dexie.maxKey];

/** The primary keys of the user's rows, in key order (straight from the store). */
export const readUserKeysFrom = (table: EntityTable, userId: number) =>
  table.where(":id").between(lowerKey(userId), upperKey(userId)).primaryKeys();

/** The user's rows, in key order (straight from the store). */
export const readUserRowsFrom = (table: EntityTable, userId: number) =>
  table.where(":id").between(lowerKey(userId), upperKey(userId)).toArray();

/** The user's rows with the store's stamp, read in one transaction. */
async function readStampedRows(db: Dexie, table: EntityTable, userId: number) {
  const meta = db.table("meta");
  return db.transaction("r", [table, meta], async () => {
    const stamp = stampOf(((await meta.get(rowsStampKey(table.name))) as MetaValue)?.value);
    return { stamp, rows: await readUserRowsFrom(table, userId) };
  });
}

type MetaValue = { value?: unknown } | undefined;

/** Client ids of the user's tombstoned rows, from the keys of the tombstone index alone. */
export async function readTombstonedIds(table: EntityTable, userId: number): Promise<string[]> {
  const keys = await table.orderBy("deletedAt").primaryKeys();
  return keys.filter(([owner]) => owner === userId).map(([, clientId]) => clientId);
}

interface StoreCopy {
  /** Per user: rows by client id, in key order unless the user is in `unordered`. */
  users: Map<number, Map<string, CachedRow>>;
  unordered: Set<number>;
  /** Write transactions that changed the store and have not ended yet. */
  openWrites: number;
  /** The store's stamp that the rows held match; null when unknown. */
  stamp: string | null;
}

type Change =
  { kind: "put"; row: CachedRow } | { kind: "delete"; userId: number; clientId: string };

/** What one transaction did to one store. */
interface StoreWrites {
  changes: Change[];
  count: number;
  drop: boolean;
  /** The stamp this transaction writes for the store. */
  stamp: string;
}

interface CopyState {
  enabled: boolean;
  /** Changes whenever a write starts or ends, here or (as announced) in another page. */
  generation: number;
  stores: Record<CachedStore, StoreCopy>;
  transactions: WeakMap<DBCoreTransaction, Map<CachedStore, StoreWrites>>;
  channel: BroadcastChannel | null;
  /** A save of the start-up copies waiting for the writes to settle. */
  saveTimer: ReturnType<typeof setTimeout> | null;
}

const states = new WeakMap<Dexie, CopyState>();

const emptyStore = (): StoreCopy => ({
  users: new Map(),
  unordered: new Set(),
  openWrites: 0,
  stamp: null,
});

function dropStore(state: CopyState, name: CachedStore): void {
  state.stores[name].users.clear();
  state.stores[name].unordered.clear();
  state.stores[name].stamp = null;
  state.generation += 1;
}

function disable(state: CopyState): void {
  state.enabled = false;
  dropStore(state, "todos");
  dropStore(state, "logItems");
}

function stateOf(db: Dexie): CopyState {
  let state = states.get(db);
  if (state) return state;
  state = {
    enabled: typeof BroadcastChannel !== "undefined",
    generation: 0,
    stores: { todos: emptyStore(), logItems: emptyStore() },
    transactions: new WeakMap(),
    channel: null,
    saveTimer: null,
  };
  if (state.enabled) {
    const channel = new BroadcastChannel(`${db.name}:rows`);
    const known = state;
    channel.onmessage = (event: MessageEvent<{ stores?: unknown }>) => {
      const stores = Array.isArray(event.data?.stores) ? event.data.stores : [];
      for (const name of stores)
        if (typeof name === "string" && isCachedStore(name)) dropStore(known, name);
    };
    // Outside a browser the channel must not keep the process alive.
    (channel as { unref?: () => void }).unref?.();
    state.channel = channel;
  }
  states.set(db, state);
  return state;
}

const cachedRow = (row: CachedRow): CachedRow => ({
  userId: row.userId,
  clientId: row.clientId,
  serverId: row.serverId,
  localId: row.localId,
  data: row.data,
  revision: row.revision,
  syncStatus: row.syncStatus,
  pendingFields: row.pendingFields,
  deletedAt: row.deletedAt,
});

/** The changes a request makes, copied when it is made (the caller may reuse its objects). */
function requestedChanges(state: CopyState, name: CachedStore, req: DBCoreMutateRequest) {
  const users = state.stores[name].users;
  const changes: Change[] = [];
  if (req.type === "delete") {
    for (const key of req.keys as unknown[]) {
      if (!Array.isArray(key)) return null;
      const [userId, clientId] = key as [unknown, unknown];
      if (typeof userId !== "number" || typeof clientId !== "string") return null;
      if (users.has(userId)) changes.push({ kind: "delete", userId, clientId });
    }
  } else if (req.type === "put" || req.type === "add") {
    for (const value of req.values as unknown[]) {
      if (value === null || typeof value !== "object") return null;
      const row = value as CachedRow;
      if (users.has(row.userId)) {
        const copy = {
          ...row,
          data: copyValue(row.data),
          pendingFields: copyValue(row.pendingFields),
        };
        changes.push({ kind: "put", row: cachedRow(copy) });
      }
    }
  } else {
    return null;
  }
  return changes;
}

function noteRequest(
  state: CopyState,
  writes: StoreWrites,
  name: CachedStore,
  req: DBCoreMutateRequest,
) {
  if (writes.drop) return null;
  writes.count +=
    req.type === "delete" ? req.keys.length : req.type === "deleteRange" ? 0 : req.values.length;
  const changes = writes.count > APPLY_LIMIT ? null : requestedChanges(state, name, req);
  if (!changes) {
    writes.drop = true;
    writes.changes = [];
  }
  return changes;
}

function applyChanges(store: StoreCopy, changes: Change[]): void {
  for (const change of changes) {
    const userId = change.kind === "put" ? change.row.userId : change.userId;
    const rows = store.users.get(userId);
    if (!rows) continue;
    if (change.kind === "delete") rows.delete(change.clientId);
    else {
      if (!rows.has(change.row.clientId)) store.unordered.add(userId);
      rows.set(change.row.clientId, change.row);
    }
  }
}

function endTransaction(
  db: Dexie,
  state: CopyState,
  writes: Map<CachedStore, StoreWrites>,
  committed: boolean,
) {
  if (writes.size === 0) return;
  for (const [name, storeWrites] of writes) {
    const store = state.stores[name];
    store.openWrites -= 1;
    if (!committed) continue;
    if (storeWrites.drop) dropStore(state, name);
    else {
      applyChanges(store, storeWrites.changes);
      // Rows of an unknown stamp (another page wrote meanwhile) stay unknown.
      if (store.stamp !== null) store.stamp = storeWrites.stamp;
    }
  }
  state.generation += 1;
  if (committed) {
    state.channel?.postMessage({ stores: [...writes.keys()] });
    scheduleCopySave(db, state);
  }
}

/** Follows every write to the task and log item stores; registered on each database instance. */
export function rowCacheMiddleware(db: Dexie): Middleware<DBCore> {
  return {
    stack: "dbcore",
    name: "rowCache",
    create(down) {
      const state = stateOf(db);
      // A new connection: whatever happened while there was none is unknown.
      dropStore(state, "todos");
      dropStore(state, "logItems");
      return {
        ...down,
        transaction(stores, mode, options) {
          const writesRows = mode === "readwrite" && stores.some(isCachedStore);
          // A write of the rows also writes their stamp, so `meta` joins its transaction.
          const scope = writesRows && !stores.includes("meta") ? [...stores, "meta"] : stores;
          const trans = down.transaction(scope, mode, options);
          if (!writesRows) return trans;
          const target = trans as Partial<EventTarget>;
          if (typeof target.addEventListener !== "function") {
            disable(state);
            return trans;
          }
          const writes = new Map<CachedStore, StoreWrites>();
          state.transactions.set(trans, writes);
          target.addEventListener("complete", () => endTransaction(db, state, writes, true));
          target.addEventListener("abort", () => endTransaction(db, state, writes, false));
          return trans;
        },
        table(name) {
          const table = down.table(name);
          if (!isCachedStore(name)) return table;
          const meta = down.table("meta");
          return {
            ...table,
            async mutate(req) {
              const writes = state.transactions.get(req.trans);
              if (!writes) {
                disable(state);
                return table.mutate(req);
              }
              let storeWrites = writes.get(name);
              let stamped: Promise<unknown> | null = null;
              if (!storeWrites) {
                storeWrites = { changes: [], count: 0, drop: false, stamp: newStamp() };
                writes.set(name, storeWrites);
                state.stores[name].openWrites += 1;
                // Queued beside the first change: both commit or neither does.
                stamped = meta.mutate({
                  type: "put",
                  trans: req.trans,
                  values: [{ key: rowsStampKey(name), value: storeWrites.stamp }],
                });
                // A failed stamp fails the transaction; it is awaited below.
                stamped.catch(() => undefined);
              }
              state.generation += 1;
              const changes = noteRequest(state, storeWrites, name, req);
              try {
                const response = await table.mutate(req);
                await stamped;
                if (response.numFailures > 0) storeWrites.drop = true;
                else if (changes && !storeWrites.drop) storeWrites.changes.push(...changes);
                return response;
              } catch (error) {
                storeWrites.drop = true;
                throw error;
              }
            },
          };
        },
      };
    },
  };
}

function inKeyOrder(store: StoreCopy, userId: number, rows: Map<string, CachedRow>) {
  if (!store.unordered.delete(userId)) return rows;
  const sorted = new Map([...rows].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0)));
  store.users.set(userId, sorted);
  return sorted;
}

/** Takes rows read at `stamp` for the user; rows of other users held at another stamp are
 * out of date and dropped. */
function keepRows(
  state: CopyState,
  name: CachedStore,
  userId: number,
  rows: readonly CachedRow[],
  stamp: string,
) {
  const store = state.stores[name];
  if (store.stamp !== stamp) dropStore(state, name);
  store.stamp = stamp;
  store.users.set(userId, new Map(rows.map((row) => [row.clientId, cachedRow(row)])));
}

/**
 * The user's rows of a store in key order: from the in-memory copy when it matches the store,
 * else from the start-up copy when its stamp is the store's, else from the store itself. The rows
 * are shared: callers copy what they hand out and never change them.
 */
export async function readUserRows(
  db: Dexie,
  table: EntityTable,
  userId: number,
): Promise<CachedRow[]> {
  // The first read of a start opens the database, which sets up the copy's bookkeeping.
  if (!db.isOpen() && !Dexie.currentTransaction) await db.open();
  const state = states.get(db);
  const name = table.name;
  // Inside a caller's transaction the read belongs to that transaction.
  if (!state?.enabled || !isCachedStore(name) || Dexie.currentTransaction) {
    return readUserRowsFrom(table, userId);
  }
  const store = state.stores[name];
  const cached = store.openWrites === 0 && db.isOpen() ? store.users.get(userId) : undefined;
  if (cached) return [...inKeyOrder(store, userId, cached).values()];
  // Kept only if no write was open when the read began and none started or ended meanwhile
  // (opening the database counts as a change too).
  const quiet = store.openWrites === 0;
  const generation = state.generation;
  const kept = () => quiet && state.enabled && state.generation === generation;
  if (isCopiedStore(name)) {
    const copy = await readStartupCopy(db, name, userId).catch(() => null);
    if (copy) {
      if (kept()) keepRows(state, name, userId, copy.rows, copy.stamp);
      return copy.rows;
    }
  }
  const { rows, stamp } = await readStampedRows(db, table, userId);
  if (kept()) {
    keepRows(state, name, userId, rows, stamp);
    scheduleCopySave(db, state);
  }
  return rows;
}

/** How long the writes must have settled before the start-up copies are saved. */
const SAVE_DELAY_MS = 1000;

function scheduleCopySave(db: Dexie, state: CopyState): void {
  if (state.saveTimer !== null) clearTimeout(state.saveTimer);
  state.saveTimer = setTimeout(() => {
    state.saveTimer = null;
    const save = () => void saveStartupCopies(db).catch(() => undefined);
    if (typeof requestIdleCallback === "function") requestIdleCallback(save, { timeout: 2000 });
    else save();
  }, SAVE_DELAY_MS);
  // Outside a browser the timer must not keep the process alive.
  (state.saveTimer as { unref?: () => void }).unref?.();
}

/** Saves the start-up copy of every user whose rows are held and match a known stamp. */
export async function saveStartupCopies(db: Dexie): Promise<void> {
  const state = states.get(db);
  if (!state?.enabled || !db.isOpen()) return;
  for (const name of ["todos", "logItems"] as const) {
    if (!isCopiedStore(name)) continue;
    const store = state.stores[name];
    if (store.openWrites > 0 || store.stamp === null) continue;
    const stamp = store.stamp;
    for (const [userId, rows] of [...store.users]) {
      const ordered = [...inKeyOrder(store, userId, rows).values()];
      await writeStartupCopy(db, name, userId, stamp, ordered);
    }
  }
}
