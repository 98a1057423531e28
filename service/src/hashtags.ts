// The user's hashtags, gathered from their live tasks and log items: each name once (compared
// lower-cased) with the colour it carries, the most used first, then by name.

import type { JsonObject } from "./users.js";

export interface HashtagSummary {
  name: string;
  color: string;
  /** How many of the records carry it. */
  count: number;
}

export function hashtagSummaries(records: readonly JsonObject[]): HashtagSummary[] {
  const byName = new Map<string, HashtagSummary>();
  for (const record of records) {
    const tags = Array.isArray(record.hashtags) ? (record.hashtags as unknown[]) : [];
    const seenHere = new Set<string>();
    for (const tag of tags) {
      if (tag === null || typeof tag !== "object") continue;
      const { name, color } = tag as JsonObject;
      if (typeof name !== "string" || name.trim() === "") continue;
      const key = name.trim().toLowerCase();
      if (seenHere.has(key)) continue;
      seenHere.add(key);
      const known = byName.get(key);
      if (known) known.count += 1;
      else
        byName.set(key, {
          name: name.trim(),
          color: typeof color === "string" ? color : "#888888",
          count: 1,
        });
    }
  }
  return [...byName.values()].sort(
    (a, b) => b.count - a.count || a.name.toLowerCase().localeCompare(b.name.toLowerCase()),
  );
}
