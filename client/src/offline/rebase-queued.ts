// A change queued while an earlier change of the same record was on its way names the version
// before that earlier change as its base. Once the service confirms the earlier change, the
// queued change's base takes the confirmed values of exactly the fields that change set, so the
// service does not take the device's own earlier change for someone else's (tick, then untick
// before the tick was confirmed). Fields the service holds with another value than the device
// sent (another device changed them, or the change was a no-op over another device's value) keep
// their old base, so a later change of them is still judged against what the device really saw.

import { isInFlight } from "./in-flight";
import { isObject, normalizeHashtags } from "./normalize";
import { profileFieldValue } from "./profile-patch";
import { recordKey } from "./queued-fields";
import type { JsonObject, OutboxEntry } from "./types";

/** A value as the service compares it: hashtags by name, mentions by person. */
function comparable(field: string, value: unknown): unknown {
  if (!Array.isArray(value)) return value ?? null;
  if (field === "hashtags") return normalizeHashtags(value).map((tag) => tag.name);
  if (field === "mentions") return value.map((entry) => Number(isObject(entry) ? entry.id : entry));
  return value;
}

const sameSent = (field: string, held: unknown, sent: unknown) =>
  JSON.stringify(comparable(field, held)) === JSON.stringify(comparable(field, sent));

function readField(entityType: string, record: JsonObject, field: string): unknown {
  return entityType === "user_profile" ? profileFieldValue(record, field) : record[field];
}

function withField(entityType: string, base: JsonObject, field: string, value: unknown) {
  const PREFERENCE = "preferences.";
  if (entityType === "user_profile" && field.startsWith(PREFERENCE)) {
    const preferences = isObject(base.preferences) ? { ...base.preferences } : {};
    preferences[field.slice(PREFERENCE.length)] = value;
    return { ...base, preferences };
  }
  return { ...base, [field]: value };
}

export interface SettledResult {
  operation_id: string;
  entity?: JsonObject | null;
  server_id?: number | null;
  conflicts?: { field: string }[];
}

/** The queued entries whose base moves; `queued` is what stays in the outbox after the push. */
export function rebaseQueued(
  sent: readonly OutboxEntry[],
  results: readonly SettledResult[],
  queued: readonly OutboxEntry[],
): OutboxEntry[] {
  const sentById = new Map(sent.map((entry) => [entry.operationId, entry]));
  const rebased = new Map<string, OutboxEntry>();
  for (const result of results) {
    const entry = sentById.get(result.operation_id);
    const entity = result.entity;
    // After a create the service already takes a change based on no version as the device's own.
    if (!entry || !isObject(entity) || entry.operation !== "update") continue;
    const conflicting = new Set((result.conflicts ?? []).map((conflict) => conflict.field));
    const confirmed = Object.entries(entry.patch).filter(
      ([field, sentValue]) =>
        !conflicting.has(field) &&
        sameSent(field, readField(entry.entityType, entity, field), sentValue),
    );
    const key = recordKey(entry.entityType, entry.entityClientId);
    for (const original of queued) {
      if (recordKey(original.entityType, original.entityClientId) !== key) continue;
      if (original.operation === "create" || sentById.has(original.operationId)) continue;
      if (isInFlight(original.operationId)) continue;
      const later = rebased.get(original.operationId) ?? { ...original };
      let base = later.baseSnapshot ?? {};
      for (const [field] of confirmed) {
        base = withField(entry.entityType, base, field, readField(entry.entityType, entity, field));
      }
      later.baseSnapshot = base;
      const serverId = result.server_id ?? (typeof entity.id === "number" ? entity.id : null);
      later.serverId = later.serverId ?? serverId;
      rebased.set(later.operationId, later);
    }
  }
  return [...rebased.values()];
}
