// The stores of the local database, version by version. Every version restates the whole schema
// and only adds stores or indexes; no version transforms data.

export const OFFLINE_DB_NAME = "quorvel-offline";
export const OFFLINE_SCHEMA_VERSION = 9;

const ENTITY = "[userId+clientId], userId, serverId, localId, syncStatus, deletedAt";

const V1: Record<string, string> = {
  meta: "key",
  todos: ENTITY,
  logItems: ENTITY,
  outbox: "operationId, userId, entityType, entityClientId, status, createdAt",
  conflicts: "id, userId, entityType, entityClientId, field",
  syncState: "userId",
};
const V2 = {
  ...V1,
  focusGoals: "[userId+scope+id], [userId+scope], userId, scope, id, updatedAt, cachedAt",
  focusCoaches: "[userId+id], userId, id, updatedAt, cachedAt",
  focusReports: "[userId+id], userId, id, updatedAt, cachedAt",
};
const V3 = {
  ...V2,
  peopleLists: "[userId+kind], userId, kind, cachedAt",
  knownProfiles:
    "[userId+profileId], [userId+profileUserId], userId, profileId, profileUserId, cachedAt",
  friendPrivacy: "[userId+friendId], userId, friendId, cachedAt",
};
const V4 = { ...V3, userProfiles: "userId, clientId, syncStatus, cachedAt" };
const V5 = { ...V4, profileActivities: "[userId+profileId], userId, profileId, cachedAt" };
const V6 = { ...V5, userProfiles: "userId, clientId, syncStatus, cachedAt, serverId" };
const V7 = { ...V6, userProfiles: "userId, clientId, syncStatus, cachedAt, serverId, revision" };
const V8 = { ...V7, suggestionLists: "[userId+kind], userId, kind, cachedAt" };
const V9 = { ...V8, activityLogs: "userId, cachedAt" };

/** Index 0 is version 1. */
export const SCHEMA_VERSIONS: readonly Record<string, string>[] = [
  V1,
  V2,
  V3,
  V4,
  V5,
  V6,
  V7,
  V8,
  V9,
];

export interface StoreShape {
  name: string;
  /** A field name, or the fields of a compound key. */
  keyPath: string | string[];
  indexes: { name: string; keyPath: string | string[] }[];
}

function parseKey(spec: string): { name: string; keyPath: string | string[] } {
  const name = spec.trim();
  const compound = /^\[(.+)\]$/.exec(name);
  return { name, keyPath: compound?.[1] ? compound[1].split("+") : name };
}

/** The declared stores of the current version with their primary keys and named indexes
 * (compound indexes are named in their bracketed form, as the platform sees them). */
export function declaredStores(): StoreShape[] {
  return Object.entries(V9).map(([name, spec]) => {
    const [primary = "", ...rest] = spec.split(",");
    return { name, keyPath: parseKey(primary).keyPath, indexes: rest.map(parseKey) };
  });
}
