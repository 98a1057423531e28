// The Dexie database "quorvel-offline" and its once-per-load verification and repair: a database
// left by an older client gains the missing stores and indexes in place and keeps its rows.

import { platform } from "@platform";
import { Dexie, type Table } from "dexie";
import { rowCacheMiddleware } from "./row-cache";
import { declaredStores, OFFLINE_DB_NAME, OFFLINE_SCHEMA_VERSION, SCHEMA_VERSIONS } from "./schema";
import type {
  ActivityLogRow,
  FocusGoalRow,
  FocusListRow,
  FriendPrivacyRow,
  KindRow,
  KnownProfileRow,
  LocalEntityRow,
  MetaEntry,
  OutboxEntry,
  ProfileActivityRow,
  SyncConflict,
  SyncStateRecord,
  UserProfileRow,
} from "./types";

export class OfflineDatabase extends Dexie {
  meta!: Table<MetaEntry, string>;
  todos!: Table<LocalEntityRow, [number, string]>;
  logItems!: Table<LocalEntityRow, [number, string]>;
  outbox!: Table<OutboxEntry, string>;
  conflicts!: Table<SyncConflict, string>;
  syncState!: Table<SyncStateRecord, number>;
  focusGoals!: Table<FocusGoalRow, [number, string, number]>;
  focusCoaches!: Table<FocusListRow, [number, number]>;
  focusReports!: Table<FocusListRow, [number, number]>;
  peopleLists!: Table<KindRow, [number, string]>;
  knownProfiles!: Table<KnownProfileRow, [number, string]>;
  friendPrivacy!: Table<FriendPrivacyRow, [number, number]>;
  userProfiles!: Table<UserProfileRow, number>;
  profileActivities!: Table<ProfileActivityRow, [number, string]>;
  suggestionLists!: Table<KindRow, [number, string]>;
  activityLogs!: Table<ActivityLogRow, number>;

  constructor(options?: { indexedDB: IDBFactory; IDBKeyRange: typeof IDBKeyRange }) {
    super(OFFLINE_DB_NAME, options);
    SCHEMA_VERSIONS.forEach((stores, index) => this.version(index + 1).stores(stores));
    this.use(rowCacheMiddleware(this));
  }
}

// One database object per IndexedDB of the platform's storage (a test's simulated devices each
// have their own), and one for a page without IndexedDB, whose uses fail as Dexie reports.
const opened = new WeakMap<IDBFactory, OfflineDatabase>();
let withoutIndexedDb: OfflineDatabase | undefined;

const platformIndexedDb = (): IDBFactory | undefined => platform.storage.indexedDb()?.indexedDB;

/** The local database, on the IndexedDB the platform's storage names now. */
export function offlineDb(): OfflineDatabase {
  const access = platform.storage.indexedDb();
  if (!access) return (withoutIndexedDb ??= new OfflineDatabase());
  let db = opened.get(access.indexedDB);
  if (!db) {
    db = new OfflineDatabase(access);
    opened.set(access.indexedDB, db);
  }
  return db;
}

/** Closes the local database, as a closed client does; the next use opens it again, as the
 * client's next start does. */
export function closeOfflineDatabase(): void {
  const factory = platformIndexedDb();
  const db = factory ? opened.get(factory) : withoutIndexedDb;
  db?.close();
  if (factory) opened.delete(factory);
  else withoutIndexedDb = undefined;
}

/** How long an upgrade may stay blocked before another tab is blamed: a connection of our own
 * that is closing still counts as open until its last transaction ends. */
const BLOCKED_GRACE_MS = 2000;

/** Settles a request; `failure` is used when the platform gives no error object. */
function openRaw(
  open: () => IDBOpenDBRequest,
  failure: string,
  upgrade?: (db: IDBDatabase, transaction: IDBTransaction | null) => void,
  blocked?: string,
): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    const request = open();
    let gaveUp = false;
    let grace: ReturnType<typeof setTimeout> | undefined;
    request.onsuccess = () => {
      clearTimeout(grace);
      // An upgrade that went through after we reported it blocked is not used.
      if (gaveUp) request.result.close();
      else resolve(request.result);
    };
    request.onerror = () => {
      clearTimeout(grace);
      reject(request.error ?? new Error(failure));
    };
    if (blocked) {
      request.onblocked = () => {
        grace ??= setTimeout(() => {
          gaveUp = true;
          reject(new Error(blocked));
        }, BLOCKED_GRACE_MS);
      };
    }
    if (upgrade) {
      request.onupgradeneeded = () => {
        try {
          upgrade(request.result, request.transaction);
        } catch (error) {
          request.transaction?.abort();
          reject(error);
        }
      };
    }
  });
}

interface Inspection {
  rawVersion: number;
  presentStores: string[];
  missingStores: string[];
  missingIndexes: Record<string, string[]>;
  indexError?: string;
}

function inspect(db: IDBDatabase): Inspection {
  const present = Array.from(db.objectStoreNames);
  const result: Inspection = {
    rawVersion: db.version,
    presentStores: present,
    missingStores: [],
    missingIndexes: {},
  };
  for (const store of declaredStores()) {
    if (!present.includes(store.name)) {
      result.missingStores.push(store.name);
      continue;
    }
    if (store.indexes.length === 0) continue;
    let names: string[];
    try {
      names = Array.from(db.transaction(store.name, "readonly").objectStore(store.name).indexNames);
    } catch (error) {
      result.indexError ??=
        error instanceof Error ? error.message : "Could not inspect store indexes.";
      names = [];
    }
    const missing = store.indexes.map((index) => index.name).filter((n) => !names.includes(n));
    if (missing.length > 0) result.missingIndexes[store.name] = missing;
  }
  return result;
}

const verifiedDatabases = new WeakSet<OfflineDatabase>();
// One verification at a time per database: a caller must never be answered by the verification
// of another database object, or it would use this one unverified while its verification closes
// it later.
const running = new WeakMap<OfflineDatabase, Promise<void>>();

async function verifyAndRepair(factory: IDBFactory, db: OfflineDatabase): Promise<void> {
  db.close({ disableAutoOpen: false });
  let raw: IDBDatabase | null = null;
  try {
    raw = await openRaw(() => factory.open(OFFLINE_DB_NAME), "IndexedDB open failed");
    const found = inspect(raw);
    if (found.missingStores.length === 0 && Object.keys(found.missingIndexes).length === 0) {
      verifiedDatabases.add(db);
      return;
    }
    raw.close();
    raw = null;
    // The database layer numbers raw versions as ten times the schema version.
    const version = Math.max(found.rawVersion + 1, OFFLINE_SCHEMA_VERSION * 10);
    const repaired = await openRaw(
      () => factory.open(OFFLINE_DB_NAME, version),
      "Offline database repair failed",
      (db, transaction) => {
        if (!transaction) throw new Error("Offline database repair transaction is unavailable.");
        for (const store of declaredStores()) {
          const objectStore = db.objectStoreNames.contains(store.name)
            ? transaction.objectStore(store.name)
            : db.createObjectStore(store.name, { keyPath: store.keyPath });
          for (const index of store.indexes) {
            if (!objectStore.indexNames.contains(index.name)) {
              objectStore.createIndex(index.name, index.keyPath);
            }
          }
        }
      },
      "Offline database repair is blocked by another open app tab.",
    );
    repaired.close();
    verifiedDatabases.add(db);
  } finally {
    raw?.close();
  }
}

/** Verifies the database once per load (single flight) and repairs it in place when needed. */
export async function ensureOfflineDatabase(): Promise<void> {
  const factory = platformIndexedDb();
  const db = offlineDb();
  if (verifiedDatabases.has(db) || !factory) return;
  let verification = running.get(db);
  if (!verification) {
    verification = verifyAndRepair(factory, db).finally(() => running.delete(db));
    running.set(db, verification);
  }
  return verification;
}

/** Forgets the verification, as a new load of the client would. */
export function resetOfflineVerification(): void {
  verifiedDatabases.delete(offlineDb());
}

export interface OfflineDiagnostics {
  dbName: string;
  ostraVersion: number;
  indexedDbAvailable: boolean;
  rawVersion: number | null;
  expectedStores: string[];
  presentStores: string[];
  missingStores: string[];
  missingIndexes: Record<string, string[]>;
  error?: string;
}

export async function inspectOfflineDatabase(): Promise<OfflineDiagnostics> {
  const expectedStores = declaredStores().map((store) => store.name);
  const base = {
    dbName: OFFLINE_DB_NAME,
    ostraVersion: OFFLINE_SCHEMA_VERSION,
    expectedStores,
  };
  const factory = platformIndexedDb();
  if (!factory) {
    return {
      ...base,
      indexedDbAvailable: false,
      rawVersion: null,
      presentStores: [],
      missingStores: expectedStores,
      missingIndexes: {},
      error: "IndexedDB is not available in this browser context.",
    };
  }
  let raw: IDBDatabase | null = null;
  try {
    raw = await new Promise<IDBDatabase>((resolve, reject) => {
      const request = factory.open(OFFLINE_DB_NAME);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error ?? "no error object");
    });
    const found = inspect(raw);
    const diagnostics: OfflineDiagnostics = {
      ...base,
      indexedDbAvailable: true,
      rawVersion: found.rawVersion,
      presentStores: found.presentStores,
      missingStores: found.missingStores,
      missingIndexes: found.missingIndexes,
    };
    if (found.indexError) diagnostics.error = found.indexError;
    return diagnostics;
  } catch (error) {
    return {
      ...base,
      indexedDbAvailable: true,
      rawVersion: null,
      presentStores: [],
      missingStores: expectedStores,
      missingIndexes: {},
      error:
        error instanceof Error
          ? `${error.name}: ${error.message}`
          : "Could not open IndexedDB for diagnostics.",
    };
  } finally {
    raw?.close();
  }
}
