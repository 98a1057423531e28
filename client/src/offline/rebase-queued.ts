// A change queued while an earlier change of the same record was on its way was based on the
// version before that earlier change. When the service applied the earlier change and nothing
// else touched the record in between, the queued change now follows the service's new version:
// otherwise the service would take the device's own earlier change for someone else's and report
// a conflict the user never made (tick, then untick before the tick was confirmed).

import { offlineDb } from "./database";
import { isInFlight } from "./in-flight";
import type { PushResult } from "./push";
import type { LocalEntityRow, OutboxEntry } from "./types";

const tableOf = (entityType: string) =>
  entityType === "todo" ? offlineDb.todos : entityType === "log_item" ? offlineDb.logItems : null;

/** Runs inside the push's apply transaction, after the results are stored and the sent entries
 * removed. */
export async function rebaseQueuedChanges(
  userId: number,
  sent: readonly OutboxEntry[],
  results: readonly PushResult[],
): Promise<void> {
  const sentById = new Map(sent.map((entry) => [entry.operationId, entry]));
  const followed = results.flatMap((result) => {
    const entry = sentById.get(String(result.operation_id));
    const revision = result.entity?.sync_revision;
    const table = tableOf(result.entity_type);
    if (!entry || !table || result.status !== "applied" || typeof revision !== "number") return [];
    // After a create the service already takes a change based on no version as the device's own.
    if (entry.operation !== "update") return [];
    // The applied change must be the only one since its base: one revision on, or none when
    // it changed nothing.
    const base = entry.baseRevision ?? 0;
    return revision === base || revision === base + 1 ? [{ entry, revision, table }] : [];
  });
  if (followed.length === 0) return;
  const queued = await offlineDb.outbox.where("userId").equals(userId).toArray();
  const rebased: OutboxEntry[] = [];
  for (const { entry, revision, table } of followed) {
    const row: LocalEntityRow | undefined = await table.get([userId, entry.entityClientId]);
    if (!row) continue;
    for (const later of queued) {
      if (
        later.entityType === entry.entityType &&
        later.entityClientId === entry.entityClientId &&
        later.operation !== "create" &&
        !isInFlight(later.operationId) &&
        !sentById.has(later.operationId) &&
        (later.baseRevision ?? 0) === (entry.baseRevision ?? 0)
      ) {
        later.baseRevision = revision;
        later.baseSnapshot = row.lastSyncedSnapshot;
        later.serverId = later.serverId ?? row.serverId;
        rebased.push(later);
      }
    }
  }
  if (rebased.length > 0) await offlineDb.outbox.bulkPut(rebased);
}
