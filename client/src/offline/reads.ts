// The task and log item lists that screens read, built from the user's live rows only.

import {
  assembleTodoLists,
  parseTimestamp,
  type LogItem,
  type Todo,
  type TodoLists,
} from "@quorvel/domain";
import { currentTime } from "./clock";
import { ensureOfflineDatabase, offlineDb } from "./database";
import { logItemFromRow, todoFromRow, type RecordSource } from "./normalize";
import { readUserRows, type CachedRow } from "./row-cache";

const DAY_MS = 86_400_000;

async function liveRecords<T>(
  rows: Promise<CachedRow[]>,
  view: (row: RecordSource) => T,
): Promise<T[]> {
  const records: T[] = [];
  for (const row of await rows) if (row.deletedAt === null) records.push(view(row));
  return records;
}

const userTodos = (userId: number) => readUserRows(offlineDb(), offlineDb().todos, userId);
const userLogItems = (userId: number) => readUserRows(offlineDb(), offlineDb().logItems, userId);

const timestamp = (value: unknown): number => parseTimestamp(value) ?? 0;

/** The user's task list from the local store; decryption is left to the caller. */
export async function readOfflineTodoLists(
  userId: number,
  now = currentTime(),
): Promise<TodoLists> {
  await ensureOfflineDatabase();
  return assembleTodoLists<Todo>(await liveRecords(userTodos(userId), todoFromRow), now);
}

/** The day an item is logged for: its date, else the UTC date of its creation. */
const logDate = (item: LogItem): string =>
  typeof item.logged_date === "string" && item.logged_date
    ? item.logged_date
    : String(item.created_at ?? "").slice(0, 10);

function compareWithinDay(a: LogItem, b: LogItem): number {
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
): Promise<{ log_items: LogItem[] }> {
  await ensureOfflineDatabase();
  const items = await liveRecords(userLogItems(userId), logItemFromRow);
  return { log_items: items.filter((item) => logDate(item) === date).sort(compareWithinDay) };
}

export async function readRecentOfflineLogItems(
  userId: number,
  days = 90,
  now = currentTime(),
): Promise<{ log_items: LogItem[] }> {
  await ensureOfflineDatabase();
  const since = now.getTime() - days * DAY_MS;
  const items = (await liveRecords(userLogItems(userId), logItemFromRow)).filter((item) => {
    const parsed = Date.parse(String(item.logged_date || item.created_at));
    return !Number.isNaN(parsed) && parsed >= since;
  });
  // Stable sort: equal log dates keep store order (ascending client id).
  items.sort((a, b) => (logDate(a) < logDate(b) ? 1 : logDate(a) > logDate(b) ? -1 : 0));
  return { log_items: items };
}

export async function readOfflineWorkItems(
  userId: number,
): Promise<{ todos: Todo[]; logItems: LogItem[] }> {
  await ensureOfflineDatabase();
  return {
    todos: await liveRecords(userTodos(userId), todoFromRow),
    logItems: await liveRecords(userLogItems(userId), logItemFromRow),
  };
}
