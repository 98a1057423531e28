// The fields a record still has waiting in the outbox: those stay the device's own when the
// service's version of the record arrives.

import type { OutboxEntry } from "./types";

export const recordKey = (entityType: string, clientId: string) => `${entityType}:${clientId}`;

/** The row fields an entry changes, those derived from it included. */
export function entryFields(entry: OutboxEntry): string[] {
  if (entry.operation === "delete") return ["deleted_at"];
  const fields = Object.keys(entry.patch);
  if (entry.entityType === "todo") {
    if ("is_completed" in entry.patch) fields.push("completed_at");
    if ("is_dropped" in entry.patch) fields.push("dropped_at");
  }
  return fields;
}

/** Per record key: the fields of its entries still in the outbox. */
export function queuedFields(entries: readonly OutboxEntry[]): Map<string, Set<string>> {
  const byRecord = new Map<string, Set<string>>();
  for (const entry of entries) {
    const key = recordKey(entry.entityType, entry.entityClientId);
    const fields = byRecord.get(key) ?? new Set<string>();
    for (const field of entryFields(entry)) fields.add(field);
    byRecord.set(key, fields);
  }
  return byRecord;
}
