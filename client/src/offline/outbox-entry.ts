// Building outbox entries. Their creation times define the sending order, so within one load
// they strictly increase, even for changes made in the same millisecond.

import { platform } from "@platform";
import type { EntityType, JsonObject, LocalEntityRow, OutboxEntry } from "./types";

let lastQueuedAt = 0;

export function queueTime(): string {
  lastQueuedAt = Math.max(platform.clock.now(), lastQueuedAt + 1);
  return new Date(lastQueuedAt).toISOString();
}

export function outboxEntry(
  userId: number,
  entityType: EntityType,
  operation: OutboxEntry["operation"],
  fields: {
    entityClientId: string;
    serverId: number | null;
    baseRevision: number | null;
    baseSnapshot: JsonObject | null;
    patch: JsonObject;
  },
): OutboxEntry {
  return {
    operationId: crypto.randomUUID(),
    userId,
    entityType,
    operation,
    ...fields,
    createdAt: queueTime(),
    status: "pending",
  };
}

/** An update or delete of a stored row, based on what the service last sent of it. */
export const rowChange = (
  row: LocalEntityRow,
  entityType: EntityType,
  operation: "update" | "delete",
  patch: JsonObject,
) =>
  outboxEntry(row.userId, entityType, operation, {
    entityClientId: row.clientId,
    serverId: row.serverId,
    baseRevision: row.revision,
    baseSnapshot: row.lastSyncedSnapshot,
    patch,
  });
