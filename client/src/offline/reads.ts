// The task and log item lists that screens read, built from the user's live rows only.

import { assembleTodoLists, parseTimestamp } from "@quorvel/domain";
import { ensureOfflineDatabase, offlineDb } from "./database";
import { recordFromRow } from "./normalize";
import { readUserRows, type CachedRow } from "./row-cache";
import type { JsonObject } from "./types";

const DAY_MS = 86_400_000;

const timestamp = (value: unknown): number => parseTimestamp(value) ?? 0;

async function liveRecords(rows: Promise<CachedRow[]>): Promise<JsonObject[]> {
  const records: JsonObject[] = [];
  for (const row of await rows) if (row.deletedAt === null) records.push(recordFromRow(row));
  return records;
}

const userTodos = (userId: number) => readUserRows(offlineDb, offlineDb.todos, userId);
const userLogItems = (userId: number) => readUserRows(offlineDb, offlineDb.logItems, userId);

export interface TodoLists {
  active: JsonObject[];
  completed: JsonObject[];
}

/** The user's task list from the local store; decryption is left to the caller. */
export async function readOfflineTodoLists(userId: number, now = new Date()): Promise<TodoLists> {
  await ensureOfflineDatabase();
  return assembleTodoLists(await liveRecords(userTodos(userId)), now);
}

/** The day an item is logged for: its date, else the UTC date of its creation. */
const logDate = (item: JsonObject): string =>
  typeof item.logged_date === "string" && item.logged_date
    ? item.logged_date
    : String(item.created_at ?? "").slice(0, 10);

function compareWithinDay(a: JsonObject, b: JsonObject): number {
  const timeA = typeof a.logged_time === "string" ? a.logged_time : null;
  const timeB = typeof b.logged_time === "string" ? b.logged_time : null;
  if (timeA && timeB && timeA !== timeB) return timeA < timeB ? -1 : 1;
  if (timeA && !timeB) return -1;
  if (!timeA && timeB) return 1;
  return timestamp(b.created_at) - timestamp(a.created_at);
}

export async function readOfflineLogItemsForDate(
  userId: number,
  date: string,
): Promise<{ log_items: JsonObject[] }> {
  await ensureOfflineDatabase();
  const items = await liveRecords(userLogItems(userId));
  return { log_items: items.filter((item) => logDate(item) === date).sort(compareWithinDay) };
}

export async function readRecentOfflineLogItems(
  userId: number,
  days = 90,
  now = new Date(),
): Promise<{ log_items: JsonObject[] }> {
  await ensureOfflineDatabase();
  const since = now.getTime() - days * DAY_MS;
  const items = (await liveRecords(userLogItems(userId))).filter((item) => {
    const parsed = Date.parse(String(item.logged_date || item.created_at));
    return !Number.isNaN(parsed) && parsed >= since;
  });
  // Stable sort: equal log dates keep store order (ascending client id).
  items.sort((a, b) => (logDate(a) < logDate(b) ? 1 : logDate(a) > logDate(b) ? -1 : 0));
  return { log_items: items };
}

export async function readOfflineWorkItems(
  userId: number,
): Promise<{ todos: JsonObject[]; logItems: JsonObject[] }> {
  await ensureOfflineDatabase();
  return {
    todos: await liveRecords(userTodos(userId)),
    logItems: await liveRecords(userLogItems(userId)),
  };
}
