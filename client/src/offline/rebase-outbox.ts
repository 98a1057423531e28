// Before a push the queued operations are rebased and pruned: each edit is sent with the state the
// record has after the earlier queued edits as its base, and edits followed by a delete are
// dropped. Nothing is merged into one operation. (After a push, `rebase-queued.ts` rebases what
// is still queued on what the service confirmed.)

import { recordDefaults } from "@quorvel/domain";
import type { JsonObject, OutboxEntry } from "./types";

export interface OutboxRebase {
  /** What is sent, in order. */
  send: OutboxEntry[];
  /** Rewritten entries to store back. */
  rewritten: OutboxEntry[];
  /** Entries to remove from the outbox. */
  dropped: string[];
}

export function rebaseOutbox(entries: readonly OutboxEntry[]): OutboxRebase {
  const chains = new Map<string, { snapshot: JsonObject; updates: string[] }>();
  const rewritten = new Map<string, OutboxEntry>();
  const dropped = new Set<string>();
  const send: OutboxEntry[] = [];
  for (const entry of entries) {
    const key = `${entry.userId}:${entry.entityType}:${entry.entityClientId}`;
    const chain = chains.get(key);
    if (entry.operation === "create" && entry.serverId === null) {
      const snapshot = {
        ...recordDefaults(entry.entityType),
        ...(entry.baseSnapshot ?? {}),
        ...entry.patch,
      };
      chains.set(key, { snapshot, updates: [] });
      send.push(entry);
    } else if (entry.operation === "update") {
      let current = entry;
      if (chain) {
        const { lastError: _dropped, ...rest } = entry;
        current = { ...rest, baseSnapshot: { ...chain.snapshot }, status: "pending" };
        rewritten.set(current.operationId, current);
      }
      const snapshot = { ...(current.baseSnapshot ?? {}), ...current.patch };
      const updates = chain ? [...chain.updates, current.operationId] : [current.operationId];
      chains.set(key, { snapshot, updates });
      send.push(current);
    } else if (entry.operation === "delete") {
      for (const id of chain?.updates ?? []) {
        dropped.add(id);
        rewritten.delete(id);
      }
      chains.delete(key);
      send.push(entry);
    } else {
      send.push(entry);
    }
  }
  return {
    send: send.filter((entry) => !dropped.has(entry.operationId)),
    rewritten: [...rewritten.values()],
    dropped: [...dropped],
  };
}
