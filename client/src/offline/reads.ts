// The task and log item lists that screens read, built from the user's live rows only.

import { currentTime } from "./clock";
import { ensureOfflineDatabase, offlineDb } from "./database";
import { logItemFromRow, todoFromRow, type RecordSource } from "./normalize";
import { readUserRows, type CachedRow } from "./row-cache";
import { sortActive, sortCompletion, timestamp } from "./task-order";
import type { LogItem, Todo, TodoLists } from "@quorvel/domain";

/** How long a completed task stays visible below the open ones. */
const RECENTLY_COMPLETED_MS = 2_160 * 60_000;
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

function compareSubtasks(a: Todo, b: Todo): number {
  const position = (todo: Todo) =>
    typeof todo.subtask_position === "number" ? todo.subtask_position : Infinity;
  const byPosition = position(a) - position(b);
  if (byPosition !== 0 && !Number.isNaN(byPosition)) return byPosition;
  return timestamp(a.created_at) - timestamp(b.created_at);
}

export async function readOfflineTodoLists(
  userId: number,
  now = currentTime(),
): Promise<TodoLists> {
  await ensureOfflineDatabase();
  const records = await liveRecords(userTodos(userId), todoFromRow);
  const children = new Map<unknown, Todo[]>();
  const topLevel: Todo[] = [];
  for (const record of records) {
    if (record.parent_todo_id == null) topLevel.push(record);
    else {
      const siblings = children.get(record.parent_todo_id);
      if (siblings) siblings.push(record);
      else children.set(record.parent_todo_id, [record]);
    }
  }
  for (const todo of topLevel) {
    const subtasks = (children.get(todo.id) ?? []).sort(compareSubtasks);
    todo.subtasks = subtasks;
    const counted = subtasks.filter((subtask) => !subtask.is_dropped);
    todo.subtask_progress =
      counted.length === 0
        ? null
        : { completed: counted.filter((s) => s.is_completed).length, total: counted.length };
  }
  const recentSince = now.getTime() - RECENTLY_COMPLETED_MS;
  const active = topLevel.filter(
    (todo) =>
      !todo.is_dropped && (!todo.is_completed || timestamp(todo.completed_at) >= recentSince),
  );
  const completed = topLevel.filter((todo) => todo.is_dropped || todo.is_completed);
  return { active: sortActive(active), completed: sortCompletion(completed) };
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
