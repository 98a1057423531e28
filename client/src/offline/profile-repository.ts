// Changes to the user's own profile: applied locally at once and queued as one merged
// operation per record, so several changes made offline travel together.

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
  let row = await offlineDb.userProfiles.get(userId);
  if (!row) {
    const cached = await readCachedCurrentUser();
    if (!cached || cached.client_id == null || Number(cached.id) !== userId) {
      throw new Error("Profile is not available offline yet.");
    }
    const record = normalizeUserRecord(cached);
    row = {
      userId,
      clientId: String(record.client_id),
      serverId: typeof record.id === "number" ? record.id : userId,
      data: record,
      revision: record.sync_revision as number,
      lastSyncedSnapshot: record,
      syncStatus: "synced",
      pendingFields: [],
      cachedAt: new Date().toISOString(),
    };
  }
  const now = new Date().toISOString();
  const next: UserProfileRow = {
    ...row,
    data: applyProfilePatch(row.data, patch),
    pendingFields: addFields(row.pendingFields, Object.keys(patch)),
    syncStatus: "pending",
    cachedAt: now,
  };
  await offlineDb.transaction(
    "rw",
    [offlineDb.userProfiles, offlineDb.meta, offlineDb.knownProfiles, offlineDb.outbox],
    async () => {
      await offlineDb.userProfiles.put(next);
      const queued = (await offlineDb.outbox.where("userId").equals(userId).toArray())
        .filter(
          (entry) =>
            entry.entityType === "user_profile" &&
            entry.entityClientId === next.clientId &&
            isQueued(entry.status) &&
            !isInFlight(entry.operationId),
        )
        .sort((a, b) => a.createdAt.localeCompare(b.createdAt));
      const oldest = queued[0];
      if (oldest) {
        await offlineDb.outbox.put({
          ...oldest,
          patch: { ...oldest.patch, ...patch },
          status: "pending",
        });
      } else {
        await offlineDb.outbox.add(
          outboxEntry(userId, "user_profile", "update", {
            entityClientId: next.clientId,
            serverId: next.serverId,
            baseRevision: next.revision,
            baseSnapshot: next.lastSyncedSnapshot,
            patch,
          }),
        );
      }
      await writeCachedUser(profileView(next), now);
    },
  );
  raiseOutboxChanged(userId);
  return { user: profileView(next) };
}

export function updateOfflinePreferences(
  userId: number,
  preferences: JsonObject,
): Promise<{ user: JsonObject }> {
  const patch: JsonObject = {};
  for (const [name, value] of Object.entries(preferences)) patch[`preferences.${name}`] = value;
  return updateOfflineProfile(userId, patch);
}
