// Changes to the user's own profile: applied locally at once and queued as one merged
// operation per record, so several changes made offline travel together.

import { nowIso } from "./clock";
import { ensureOfflineDatabase, offlineDb } from "./database";
import { raiseOutboxChanged } from "./events";
import { isInFlight } from "./in-flight";
import { addFields, normalizeUserRecord } from "./normalize";
import { outboxEntry } from "./outbox-entry";
import { applyProfilePatch } from "./profile-patch";
import { profileView, readCachedCurrentUser, writeCachedUser } from "./server-records";
import type { JsonObject, UserProfileRow } from "./types";

const isQueued = (status: string) => status === "pending" || status === "failed";

export async function updateOfflineProfile(
  userId: number,
  patch: JsonObject,
): Promise<{ user: JsonObject }> {
  await ensureOfflineDatabase();
  const fallback =
    (await offlineDb().userProfiles.get(userId)) ?? (await rowFromCachedUser(userId));
  const now = nowIso();
  // The row is read again inside the transaction: a change or push result written since the read
  // above must not be lost.
  const next = await offlineDb().transaction(
    "rw",
    [offlineDb().userProfiles, offlineDb().meta, offlineDb().knownProfiles, offlineDb().outbox],
    async () => {
      const row = (await offlineDb().userProfiles.get(userId)) ?? fallback;
      const next: UserProfileRow = {
        ...row,
        data: applyProfilePatch(row.data, patch),
        pendingFields: addFields(row.pendingFields, Object.keys(patch)),
        syncStatus: "pending",
        cachedAt: now,
      };
      await offlineDb().userProfiles.put(next);
      await queueProfileChange(userId, next, patch);
      await writeCachedUser(profileView(next), now);
      return next;
    },
  );
  raiseOutboxChanged(userId);
  return { user: profileView(next) };
}

async function rowFromCachedUser(userId: number): Promise<UserProfileRow> {
  const cached = await readCachedCurrentUser();
  if (!cached || cached.client_id == null || Number(cached.id) !== userId) {
    throw new Error("Profile is not available offline yet.");
  }
  const record = normalizeUserRecord(cached);
  return {
    userId,
    clientId: String(record.client_id),
    serverId: typeof record.id === "number" ? record.id : userId,
    data: record,
    revision: record.sync_revision as number,
    lastSyncedSnapshot: record,
    syncStatus: "synced",
    pendingFields: [],
    cachedAt: nowIso(),
  };
}

/**
 * Queues a profile change, merged into the newest queued entry of the record when that one is
 * waiting and was never sent (not set aside as failed): merging into an older one would send this
 * change before changes queued after that one, and the older value would win; merging into one
 * already sent would hide the change behind the service's answer to that operation.
 */
async function queueProfileChange(userId: number, row: UserProfileRow, patch: JsonObject) {
  const queued = (await offlineDb().outbox.where("userId").equals(userId).toArray())
    .filter(
      (entry) =>
        entry.entityType === "user_profile" &&
        entry.entityClientId === row.clientId &&
        isQueued(entry.status),
    )
    .sort((a, b) => a.createdAt.localeCompare(b.createdAt));
  const newest = queued.at(-1);
  if (
    newest &&
    newest.status === "pending" &&
    newest.sentAt === undefined &&
    !isInFlight(newest.operationId)
  ) {
    await offlineDb().outbox.put({ ...newest, patch: { ...newest.patch, ...patch } });
    return;
  }
  await offlineDb().outbox.add(
    outboxEntry(userId, "user_profile", "update", {
      entityClientId: row.clientId,
      serverId: row.serverId,
      baseRevision: row.revision,
      baseSnapshot: row.lastSyncedSnapshot,
      patch,
    }),
  );
}

export function updateOfflinePreferences(
  userId: number,
  preferences: JsonObject,
): Promise<{ user: JsonObject }> {
  const patch: JsonObject = {};
  for (const [name, value] of Object.entries(preferences)) patch[`preferences.${name}`] = value;
  return updateOfflineProfile(userId, patch);
}
