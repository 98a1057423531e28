// Saved copies of lists that screens fetch from the service first: written from service
// responses (without the offline tags), handed out tagged as saved copies.

import { nowIso } from "./clock";
import type { Table } from "dexie";
import { ensureOfflineDatabase, offlineDb } from "./database";
import { DEFAULT_HASHTAG_COLOR, isObject } from "./normalize";
import { upsertKnownProfile } from "./server-records";
import type { Cached, JsonObject, KnownProfileRow } from "./types";

/** Tags data handed out from a cache as a saved copy. */
export function markOffline<T>(data: T, cachedAt: string): T {
  if (Array.isArray(data)) return data.map((entry) => markOffline(entry, cachedAt)) as T;
  if (!isObject(data)) return data;
  return { ...data, _offline: true, _offline_cached_at: cachedAt } as T;
}

/** Removes the saved-copy tags before a service response is cached. */
export function stripOfflineMarkers<T>(data: T): T {
  if (Array.isArray(data)) return data.map((entry) => stripOfflineMarkers(entry)) as T;
  if (!isObject(data)) return data;
  const { _offline: _tag, _offline_cached_at: _time, ...rest } = data;
  return rest as T;
}

const idOf = (item: unknown): number => (isObject(item) ? Number(item.id) : NaN);
const updatedAtOf = (item: unknown): string | null =>
  isObject(item) && typeof item.updated_at === "string" ? item.updated_at : null;

/** Replaces every row matching the index value with the given rows, in one go. */
export async function replaceCachedRows<Row, Key>(
  table: Table<Row, Key>,
  index: string,
  value: unknown,
  rows: Row[],
): Promise<void> {
  await table
    .where(index)
    .equals(value as never)
    .delete();
  await table.bulkPut(rows);
}

function listRows<T extends object>(items: unknown[], fields: (item: unknown, order: number) => T) {
  return items.filter((item) => Number.isFinite(idOf(item))).map(fields);
}

// Focus goals, coaches and reports.

export async function writeFocusGoals(userId: number, scope: string, goals: unknown[]) {
  await ensureOfflineDatabase();
  await offlineDb().transaction("rw", offlineDb().focusGoals, () =>
    storeFocusGoals(userId, scope, goals),
  );
}

export async function storeFocusGoals(
  userId: number,
  scope: string,
  goals: unknown[],
  at = nowIso(),
) {
  const rows = listRows(goals, (goal, order) => ({
    userId,
    scope,
    id: idOf(goal),
    order,
    data: stripOfflineMarkers(goal as JsonObject),
    updatedAt: updatedAtOf(goal),
    cachedAt: at,
  }));
  await replaceCachedRows(offlineDb().focusGoals, "[userId+scope]", [userId, scope], rows);
}

type FocusTable = "focusCoaches" | "focusReports";

export async function storeFocusList(
  table: FocusTable,
  userId: number,
  items: unknown[],
  at = nowIso(),
) {
  const rows = listRows(items, (item, order) => ({
    userId,
    id: idOf(item),
    order,
    data: stripOfflineMarkers(item as JsonObject),
    updatedAt: updatedAtOf(item),
    cachedAt: at,
  }));
  await replaceCachedRows(offlineDb()[table], "userId", userId, rows);
}

export async function writeFocusCoaches(userId: number, coaches: unknown[]) {
  await ensureOfflineDatabase();
  await offlineDb().transaction("rw", offlineDb().focusCoaches, () =>
    storeFocusList("focusCoaches", userId, coaches),
  );
}

export async function writeFocusReports(userId: number, reports: unknown[]) {
  await ensureOfflineDatabase();
  await offlineDb().transaction("rw", offlineDb().focusReports, () =>
    storeFocusList("focusReports", userId, reports),
  );
}

async function ordered(rows: Promise<{ order: number; data: JsonObject; cachedAt: string }[]>) {
  return (await rows)
    .sort((a, b) => a.order - b.order)
    .map((row) => markOffline(row.data, row.cachedAt));
}

export async function readFocusGoals(userId: number, scope: string): Promise<JsonObject[]> {
  await ensureOfflineDatabase();
  return ordered(offlineDb().focusGoals.where("[userId+scope]").equals([userId, scope]).toArray());
}

export async function readFocusCoaches(userId: number): Promise<JsonObject[]> {
  await ensureOfflineDatabase();
  return ordered(offlineDb().focusCoaches.where("userId").equals(userId).toArray());
}

export async function readFocusReports(userId: number): Promise<JsonObject[]> {
  await ensureOfflineDatabase();
  return ordered(offlineDb().focusReports.where("userId").equals(userId).toArray());
}

const emptyToNull = async (list: Promise<JsonObject[]>) => {
  const items = await list;
  return items.length === 0 ? null : items;
};
export const readFocusGoalsOrNull = (userId: number, scope: string) =>
  emptyToNull(readFocusGoals(userId, scope));
export const readFocusCoachesOrNull = (userId: number) => emptyToNull(readFocusCoaches(userId));
export const readFocusReportsOrNull = (userId: number) => emptyToNull(readFocusReports(userId));

// Lists kept by kind: people lists and suggestion lists.

type KindTable = "peopleLists" | "suggestionLists";

async function writeKind(table: KindTable, userId: number, kind: string, data: unknown) {
  await ensureOfflineDatabase();
  await offlineDb().transaction("rw", offlineDb()[table], () =>
    offlineDb()[table].put({ userId, kind, data: stripOfflineMarkers(data), cachedAt: nowIso() }),
  );
}

async function readKind(
  table: KindTable,
  userId: number,
  kind: string,
): Promise<Cached<unknown> | null> {
  await ensureOfflineDatabase();
  const row = await offlineDb()[table].get([userId, kind]);
  return row ? { data: markOffline(row.data, row.cachedAt), cachedAt: row.cachedAt } : null;
}

export const writePeopleList = (userId: number, kind: string, data: unknown) =>
  writeKind("peopleLists", userId, kind, data);
export const readPeopleList = (userId: number, kind: string) =>
  readKind("peopleLists", userId, kind);

type FollowKind = "following" | "followers" | "requests";

/** The summary a follow list entry gives of a person, and whether its activity may be shown. */
export function followSummary(kind: FollowKind, entry: JsonObject): JsonObject {
  if (kind === "requests") {
    const visibility = entry.requester_visibility ?? "request_only";
    return {
      id: entry.requester_id,
      display_name: entry.requester_display_name,
      visibility,
      profile_id: entry.requester_profile_id,
      avatar_kind: entry.requester_avatar_kind,
      avatar_style: entry.requester_avatar_style,
      avatar_seed: entry.requester_avatar_seed,
      avatar_url: entry.requester_avatar_url,
      can_view_activity: visibility === "public",
    };
  }
  const canView =
    kind === "following"
      ? entry.follow_status === "confirmed" &&
        (entry.visibility === "public" || entry.visibility === "request_only")
      : entry.visibility === "public";
  return {
    id: entry.id,
    display_name: entry.display_name,
    visibility: entry.visibility,
    profile_id: entry.profile_id,
    avatar_kind: entry.avatar_kind,
    avatar_style: entry.avatar_style,
    avatar_seed: entry.avatar_seed,
    avatar_url: entry.avatar_url,
    can_view_activity: canView,
  };
}

/** Writes a follow list and a known profile for each of its entries. */
export async function writeFollowList(userId: number, kind: FollowKind, response: unknown) {
  await ensureOfflineDatabase();
  const list = stripOfflineMarkers(response);
  const at = nowIso();
  await offlineDb().transaction(
    "rw",
    offlineDb().peopleLists,
    offlineDb().knownProfiles,
    async () => {
      await offlineDb().peopleLists.put({ userId, kind, data: list, cachedAt: at });
      for (const entry of Array.isArray(list) ? list : []) {
        if (isObject(entry))
          await upsertKnownProfile(userId, followSummary(kind, entry), undefined, at);
      }
    },
  );
}

// Known profiles.

export async function writeKnownProfile(
  userId: number,
  value: { profile: JsonObject; _offline_daily_activity?: unknown },
) {
  await ensureOfflineDatabase();
  await offlineDb().transaction("rw", offlineDb().knownProfiles, () =>
    upsertKnownProfile(
      userId,
      stripOfflineMarkers(value.profile),
      value._offline_daily_activity,
      nowIso(),
    ),
  );
}

export async function readKnownProfile(
  userId: number,
  profileId: string,
): Promise<KnownProfileRow | null> {
  await ensureOfflineDatabase();
  return (await offlineDb().knownProfiles.get([userId, profileId])) ?? null;
}

export async function readKnownProfileByUser(
  userId: number,
  profileUserId: number,
): Promise<KnownProfileRow | null> {
  await ensureOfflineDatabase();
  return (
    (await offlineDb()
      .knownProfiles.where("[userId+profileUserId]")
      .equals([userId, profileUserId])
      .first()) ?? null
  );
}

// Profile activity, the activity log and friend privacy.

export async function writeProfileActivity(userId: number, profileId: string, response: unknown) {
  await ensureOfflineDatabase();
  const data = stripOfflineMarkers(response);
  await offlineDb().transaction("rw", offlineDb().profileActivities, () =>
    offlineDb().profileActivities.put({ userId, profileId, data, cachedAt: nowIso() }),
  );
}

export async function readProfileActivity(userId: number, profileId: string) {
  await ensureOfflineDatabase();
  const row = await offlineDb().profileActivities.get([userId, profileId]);
  return row ? { data: markOffline(row.data, row.cachedAt), cachedAt: row.cachedAt } : null;
}

export async function writeActivityLog(userId: number, response: unknown) {
  await ensureOfflineDatabase();
  const data = stripOfflineMarkers(response);
  await offlineDb().transaction("rw", offlineDb().activityLogs, () =>
    offlineDb().activityLogs.put({ userId, data, cachedAt: nowIso() }),
  );
}

export async function readActivityLog(userId: number) {
  await ensureOfflineDatabase();
  const row = await offlineDb().activityLogs.get(userId);
  return row ? { data: markOffline(row.data, row.cachedAt), cachedAt: row.cachedAt } : null;
}

export async function writeFriendPrivacy(userId: number, friendId: number, response: unknown) {
  await ensureOfflineDatabase();
  const body = stripOfflineMarkers(response);
  const data = isObject(body) && "privacy" in body ? body.privacy : body;
  await offlineDb().transaction("rw", offlineDb().friendPrivacy, () =>
    offlineDb().friendPrivacy.put({ userId, friendId, data, cachedAt: nowIso() }),
  );
}

export async function readFriendPrivacy(userId: number, friendId: number) {
  await ensureOfflineDatabase();
  const row = await offlineDb().friendPrivacy.get([userId, friendId]);
  return row
    ? { data: { privacy: markOffline(row.data, row.cachedAt) }, cachedAt: row.cachedAt }
    : null;
}

// Suggestions.

const listIn = (response: unknown, field: string): unknown[] => {
  if (Array.isArray(response)) return response;
  const list = isObject(response) ? response[field] : undefined;
  return Array.isArray(list) ? list : [];
};

export const writeHashtagSuggestions = (userId: number, response: unknown) =>
  writeKind("suggestionLists", userId, "hashtags", listIn(response, "hashtags"));

export const writeShareableFriends = (userId: number, response: unknown) =>
  writeKind("suggestionLists", userId, "shareable_friends", listIn(response, "friends"));

/** Names of the hashtags in the user's queued task and log item changes, lower-cased. */
async function queuedHashtagNames(userId: number): Promise<string[]> {
  const entries = await offlineDb().outbox.where("userId").equals(userId).toArray();
  const names = new Set<string>();
  for (const entry of entries) {
    if (entry.entityType === "user_profile") continue;
    if (entry.status !== "pending" && entry.status !== "failed") continue;
    const tags = entry.patch.hashtags;
    for (const tag of Array.isArray(tags) ? tags : []) {
      const name = typeof tag === "string" ? tag : isObject(tag) ? tag.name : undefined;
      if (typeof name === "string" && name.trim() !== "") names.add(name.trim().toLowerCase());
    }
  }
  return [...names].sort();
}

/** The cached hashtags with every hashtag of a queued change appended that it lacks. */
export async function readHashtagSuggestions(
  userId: number,
): Promise<{ data: { hashtags: JsonObject[] }; cachedAt: string } | null> {
  await ensureOfflineDatabase();
  const row = await offlineDb().suggestionLists.get([userId, "hashtags"]);
  const cached = (Array.isArray(row?.data) ? row.data : []).filter(
    (entry): entry is JsonObject => isObject(entry) && typeof entry.name === "string",
  );
  const known = new Set(cached.map((entry) => String(entry.name).toLowerCase()));
  const merged: JsonObject[] = [...cached];
  for (const name of await queuedHashtagNames(userId)) {
    if (!known.has(name)) merged.push({ name, color: DEFAULT_HASHTAG_COLOR });
  }
  if (!row && merged.length === 0) return null;
  return { data: { hashtags: merged }, cachedAt: row?.cachedAt ?? nowIso() };
}

export async function readShareableFriends(
  userId: number,
): Promise<{ data: { friends: JsonObject[] }; cachedAt: string } | null> {
  await ensureOfflineDatabase();
  const row = await offlineDb().suggestionLists.get([userId, "shareable_friends"]);
  if (!row) return null;
  const friends = (Array.isArray(row.data) ? row.data : []).filter(
    (entry): entry is JsonObject =>
      isObject(entry) &&
      typeof entry.id === "number" &&
      typeof entry.display_name === "string" &&
      entry.display_name !== "",
  );
  return { data: { friends }, cachedAt: row.cachedAt };
}
