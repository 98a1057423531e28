// The two downloads: the bootstrap (the whole working set, one transaction) and the change feed
// (page by page, each page its own transaction). Neither overwrites a change the user has not
// had confirmed.

import { nowIso } from "./clock";
import { platform } from "@platform";
import { checkBootstrap, checkChangesPage } from "./answer-checks";
import { ensureOfflineDatabase, offlineDb, type OfflineDatabase } from "./database";
import { isObject, normalizeLogItem, normalizeTodo } from "./normalize";
import { previewFirstRows, settleFirstRows } from "./first-rows";
import { inPhase } from "./repository-error";
import { readTombstonedIds, readUserKeysFrom, readUserRowsFrom } from "./row-cache";
import {
  readStoredRows,
  RowBatch,
  storeServerLogItemsInTransaction,
  storeServerTodosInTransaction,
  storeServerProfileInTransaction,
  upsertKnownProfile,
  type StoredRows,
} from "./server-records";
import {
  replaceCachedRows,
  storeFocusGoals,
  storeFocusList,
  stripOfflineMarkers,
} from "./snapshot-caches";
import { syncRequest } from "./sync-request";
import type { JsonObject, LocalEntityRow } from "./types";

export const CHANGES_PAGE_SIZE = 500;

const NAV_STATS_DEFAULT = { friends_active_today: 0, profile_visitors_today: 0 };
const FRIENDS_SUMMARY_DEFAULT = {
  summary: { visible_friends: 0, active_friends: 0, total_created: 0, total_completed: 0 },
  daily: [],
  friends: [],
};

const list = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);
const records = (value: unknown): JsonObject[] => list(value).filter(isObject);

export interface BootstrapResponse {
  user?: JsonObject;
  todos?: unknown;
  log_items?: unknown;
  cursor?: number;
  focus?: JsonObject;
  people?: JsonObject;
  suggestions?: JsonObject;
}

export interface ChangesPage {
  events: { entity_type: string; entity: JsonObject }[];
  cursor: number;
  has_more: boolean;
}

type EntityTable = OfflineDatabase["todos"];

/**
 * Reads the stored rows a bootstrap needs: those of the received records and those that may have
 * vanished (neither received nor tombstoned). A single range read is cheaper per row than point
 * reads, so it is used when most of the user's rows are needed.
 */
async function readBootstrapRows(
  table: EntityTable,
  userId: number,
  storedIds: readonly string[],
  needed: readonly string[],
): Promise<StoredRows> {
  if (needed.length === 0 || needed.length * 2 < storedIds.length) {
    return readStoredRows(table, userId, needed);
  }
  const wanted = new Set(needed);
  const rows = new Map<string, LocalEntityRow | undefined>();
  for (const row of await readUserRowsFrom(table, userId)) {
    if (wanted.has(row.clientId)) rows.set(row.clientId, row);
  }
  return rows;
}

/**
 * Stores the received records of one kind in order, then tombstones the user's synced rows that
 * the service no longer lists. Each stored row is read at most once and only rows that change
 * are written, in one request batch.
 */
async function storeWorkingSet(
  table: EntityTable,
  normalize: (record: unknown) => JsonObject,
  userId: number,
  received: JsonObject[],
): Promise<void> {
  const storedIds = (await readUserKeysFrom(table, userId)).map(([, clientId]) => clientId);
  const kept = clientIds(received);
  const incoming = new Set(received.map((record) => String(record.client_id)));
  const vanishing = storedIds.some((clientId) => !kept.has(clientId));
  const tombstoned = new Set(vanishing ? await readTombstonedIds(table, userId) : []);
  const needed = storedIds.filter(
    (clientId) => incoming.has(clientId) || (!kept.has(clientId) && !tombstoned.has(clientId)),
  );
  const batch = new RowBatch(userId, await readBootstrapRows(table, userId, storedIds, needed));
  for (const record of received) batch.merge(normalize, { record, keepPending: true });
  const now = nowIso();
  const present = new Set(storedIds);
  for (const row of batch.written.values()) if (row.userId === userId) present.add(row.clientId);
  for (const clientId of present) {
    if (kept.has(clientId)) continue;
    const row = batch.current(clientId);
    if (!row || row.serverId === null || row.deletedAt !== null || row.syncStatus !== "synced") {
      continue;
    }
    batch.put({
      ...row,
      deletedAt: now,
      data: { ...row.data, deleted_at: now, syncStatus: "synced", pendingFields: [] },
      syncStatus: "synced",
      pendingFields: [],
    });
  }
  const changed = batch.changedRows();
  if (changed.length > 0) await table.bulkPut(changed);
}

const clientIds = (items: JsonObject[]) =>
  new Set(items.filter((item) => item.client_id != null).map((item) => String(item.client_id)));

export async function bootstrapOfflineCache(user: JsonObject): Promise<void> {
  if (!platform.connectivity.online()) {
    await ensureOfflineDatabase();
    return;
  }
  const request = await syncRequest();
  const userId = Number(user.id);
  // The download and opening the store go side by side: on a new device creating the store
  // takes a while, and the service takes a while to answer.
  const asked = request<BootstrapResponse>("/sync/bootstrap");
  asked.catch(() => undefined); // its failure is reported below, after the store's
  await ensureOfflineDatabase();
  const answer = await asked;
  const { body, todos, logItems, cursor } = checkBootstrap(answer, userId);
  const db = offlineDb();
  // On a new device the screen may show the received tasks while the whole answer is written.
  const previewed = await previewFirstRows(db.todos, userId, todos);
  try {
    await storeBootstrap(db, user, userId, body, todos, logItems, cursor);
  } finally {
    if (previewed) settleFirstRows(userId);
  }
}

async function storeBootstrap(
  db: OfflineDatabase,
  user: JsonObject,
  userId: number,
  body: BootstrapResponse,
  todos: JsonObject[],
  logItems: JsonObject[],
  cursor: number,
): Promise<void> {
  const stores = [
    db.meta,
    db.todos,
    db.logItems,
    db.syncState,
    db.userProfiles,
    db.focusGoals,
    db.focusCoaches,
    db.focusReports,
    db.peopleLists,
    db.knownProfiles,
    db.friendPrivacy,
    db.suggestionLists,
  ];
  await db.transaction("rw", stores, async () => {
    await storeServerProfileInTransaction(
      userId,
      { ...user, ...(isObject(body.user) ? body.user : {}) },
      true,
    );
    await storeWorkingSet(db.todos, normalizeTodo, userId, todos);
    await storeWorkingSet(db.logItems, normalizeLogItem, userId, logItems);
    const now = nowIso();
    if (isObject(body.focus)) {
      const focus = body.focus;
      await storeFocusGoals(userId, "selected", list(focus.selected_goals), now);
      await storeFocusGoals(userId, "archived", list(focus.archived_goals), now);
      await storeFocusList("focusCoaches", userId, list(focus.selected_coaches), now);
      await storeFocusList("focusReports", userId, list(focus.reports), now);
    }
    if (isObject(body.people)) {
      const people = stripOfflineMarkers(body.people);
      const kinds: [string, unknown][] = [
        ["following", list(people.following)],
        ["followers", list(people.followers)],
        ["requests", list(people.requests)],
        ["nav_stats", isObject(people.nav_stats) ? people.nav_stats : NAV_STATS_DEFAULT],
        [
          "friends_activity_summary",
          isObject(people.friends_activity_summary)
            ? people.friends_activity_summary
            : FRIENDS_SUMMARY_DEFAULT,
        ],
      ];
      for (const [kind, data] of kinds) {
        await db.peopleLists.put({ userId, kind, data, cachedAt: now });
      }
      await db.knownProfiles.where("userId").equals(userId).delete();
      for (const entry of records(people.profiles)) {
        if (isObject(entry.profile)) {
          await upsertKnownProfile(userId, entry.profile, entry.daily_activity ?? null, now);
        }
      }
      const privacy = records(people.friend_privacy)
        .filter((entry) => Number.isFinite(Number(entry.friend_id)))
        .map((entry) => ({
          userId,
          friendId: Number(entry.friend_id),
          data: entry.privacy,
          cachedAt: now,
        }));
      await replaceCachedRows(db.friendPrivacy, "userId", userId, privacy);
    }
    if (isObject(body.suggestions)) {
      const suggestions = body.suggestions;
      await db.suggestionLists.bulkPut([
        { userId, kind: "hashtags", data: list(suggestions.hashtags), cachedAt: now },
        {
          userId,
          kind: "shareable_friends",
          data: list(suggestions.shareable_friends),
          cachedAt: now,
        },
      ]);
    }
    await db.syncState.put({
      userId,
      cursor,
      lastBootstrapAt: now,
      lastSyncAt: now,
    });
  });
}

/** Applies a page's events in order: records of one kind go to their store together (each
 * record's events keep their order), the profile's events one by one. */
async function applyChangeEvents(userId: number, events: unknown[]) {
  const todos: JsonObject[] = [];
  const logItems: JsonObject[] = [];
  for (const event of events) {
    if (!isObject(event) || !isObject(event.entity)) continue;
    if (event.entity_type === "todo") todos.push(event.entity);
    else if (event.entity_type === "user_profile")
      await storeServerProfileInTransaction(userId, event.entity, true);
    else logItems.push(event.entity);
  }
  await storeServerTodosInTransaction(userId, todos, true);
  await storeServerLogItemsInTransaction(userId, logItems, true);
}

const readState = (userId: number) => offlineDb().syncState.get(userId);

export async function pullChanges(userId: number): Promise<void> {
  await inPhase("pull changes: verify offline database", ensureOfflineDatabase);
  if (!platform.connectivity.online()) return;
  const request = await syncRequest();
  let state = await inPhase("pull changes: read sync state", () => readState(userId));
  let cursor = state?.cursor ?? 0;
  for (;;) {
    const page = await inPhase("pull changes: fetch server changes", () =>
      request<ChangesPage>(`/sync/changes?after=${cursor}&limit=${CHANGES_PAGE_SIZE}`),
    );
    const checked = await inPhase("pull changes: check server changes", async () =>
      checkChangesPage(page, userId, cursor),
    );
    const pageCursor = checked.cursor;
    const before = state;
    await inPhase("pull changes: apply server events", () =>
      offlineDb().transaction(
        "rw",
        [
          offlineDb().todos,
          offlineDb().logItems,
          offlineDb().userProfiles,
          offlineDb().meta,
          offlineDb().knownProfiles,
          offlineDb().syncState,
        ],
        async () => {
          await applyChangeEvents(userId, checked.events);
          await offlineDb().syncState.put({
            userId,
            cursor: pageCursor,
            ...(before?.lastBootstrapAt ? { lastBootstrapAt: before.lastBootstrapAt } : {}),
            lastSyncAt: nowIso(),
          });
        },
      ),
    );
    cursor = pageCursor;
    state = await inPhase("pull changes: read sync state", () => readState(userId));
    if (!checked.hasMore) return;
  }
}
