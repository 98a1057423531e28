// The only writers of task and log item rows: each change writes the row and its outbox entry in
// one transaction and then tells the sync runner that the outbox changed.

import { newTodoPosition, type LogItem, type Mention, type Todo } from "@quorvel/domain";
import { nowIso } from "./clock";
import { ensureOfflineDatabase, offlineDb, type OfflineDatabase } from "./database";
import { raiseOutboxChanged } from "./events";
import { allocateLocalIdentity, type LocalIdentity } from "./identity";
import {
  addFields,
  isObject,
  logItemFromRow,
  normalizeHashtags,
  rowHasId,
  todoFromRow,
} from "./normalize";
import { outboxEntry, rowChange } from "./outbox-entry";
import { readUserRows } from "./row-cache";
import { readCachedPreferences } from "./server-records";
import type { EntityType, JsonObject, LocalEntityRow, OutboxEntry, RecordInput } from "./types";

type EntityTable = OfflineDatabase["todos"];

/** The user's row whose service id or local id is the given one, found through the id indexes
 * (a scan of the user's rows would cost a noticeable moment in a long list). */
async function findRow(table: EntityTable, userId: number, id: number) {
  const rows = await table.where("serverId").equals(id).or("localId").equals(id).toArray();
  return rows.find((row) => row.userId === userId && rowHasId(row, id));
}

/** Ids (or objects with an id) become {id, display_name} for the people whose name is known. */
export async function resolveMentions(userId: number, input: unknown): Promise<Mention[]> {
  const ids: number[] = [];
  for (const entry of Array.isArray(input) ? input : []) {
    const raw = isObject(entry) ? entry.id : entry;
    const id =
      typeof raw === "number" ? raw : typeof raw === "string" && raw.trim() ? Number(raw) : NaN;
    if (Number.isFinite(id) && !ids.includes(id)) ids.push(id);
  }
  if (ids.length === 0) return [];
  const names = new Map<number, string>();
  const friends = (await offlineDb().suggestionLists.get([userId, "shareable_friends"]))?.data;
  for (const friend of Array.isArray(friends) ? friends : []) {
    if (
      isObject(friend) &&
      typeof friend.id === "number" &&
      typeof friend.display_name === "string"
    ) {
      if (!names.has(friend.id)) names.set(friend.id, friend.display_name);
    }
  }
  for (const id of ids) {
    if (names.has(id)) continue;
    const profile = await offlineDb()
      .knownProfiles.where("[userId+profileUserId]")
      .equals([userId, id])
      .first();
    if (typeof profile?.data.display_name === "string") names.set(id, profile.data.display_name);
  }
  return ids.flatMap((id) => {
    const name = names.get(id);
    return name === undefined ? [] : [{ id, display_name: name }];
  });
}

/** The input's value of a field, else the fallback (null unless another is given). */
function fromInput<R extends object, K extends keyof R, F = null>(
  input: R,
  field: K,
  fallback: F = null as F,
): Exclude<R[K], undefined> | F {
  const value = input[field];
  return value !== undefined ? (value as Exclude<R[K], undefined>) : fallback;
}

/**
 * Applies a change to the row as it stands inside the write transaction (a row read before it
 * may be stale: another change or a push result may have been written meanwhile) and queues the
 * entry built by `entryOf` from that same row.
 */
async function writeRowChange(
  table: EntityTable,
  found: LocalEntityRow,
  build: (row: LocalEntityRow) => { next: LocalEntityRow; entry: OutboxEntry },
  alongside?: (row: LocalEntityRow) => Promise<void>,
): Promise<LocalEntityRow> {
  const next = await offlineDb().transaction("rw", table, offlineDb().outbox, async () => {
    const row = (await table.get([found.userId, found.clientId])) ?? found;
    const { next, entry } = build(row);
    await table.put(next);
    await offlineDb().outbox.add(entry);
    await alongside?.(next);
    return next;
  });
  raiseOutboxChanged(found.userId);
  return next;
}

function queueRowChange(
  table: EntityTable,
  entityType: EntityType,
  found: LocalEntityRow,
  change: JsonObject,
  patch: JsonObject,
  alongside?: (row: LocalEntityRow) => Promise<void>,
): Promise<LocalEntityRow> {
  return writeRowChange(
    table,
    found,
    (row) => {
      const pendingFields = addFields(row.pendingFields, Object.keys(change));
      const next: LocalEntityRow = {
        ...row,
        data: { ...row.data, ...change, syncStatus: "pending", pendingFields },
        syncStatus: "pending",
        pendingFields,
      };
      return { next, entry: rowChange(row, entityType, "update", patch) };
    },
    alongside,
  );
}

/**
 * The texts and privacy a task's privacy change gives its subtasks (`subtask_updates`: tokens
 * when it becomes private, plain texts when it stops), written onto this device's rows of that
 * task's own subtasks in the task's transaction. The service applies the same entries when the
 * task's change is pushed, so the subtasks queue nothing of their own; without this, the device
 * held a private task's subtasks in plain, as normal items, until the next pull.
 */
function applySubtaskUpdates(userId: number, updates: unknown, privacy: unknown) {
  const entries = Array.isArray(updates) ? updates.filter(isObject) : [];
  if (entries.length === 0 || (privacy !== "private" && privacy !== "normal")) return undefined;
  return async (parent: LocalEntityRow) => {
    const parentIds = [parent.localId, parent.serverId].filter((id) => id !== null);
    for (const entry of entries) {
      if (typeof entry.id !== "number") continue;
      const row = await findRow(offlineDb().todos, userId, entry.id);
      if (!row || !parentIds.includes(row.data.parent_todo_id as number)) continue;
      const texts: JsonObject = { privacy };
      if (typeof entry.title === "string") texts.title = entry.title;
      if (entry.description === null || typeof entry.description === "string") {
        texts.description = entry.description;
      }
      await offlineDb().todos.put({ ...row, data: { ...row.data, ...texts } });
    }
  };
}

/** A new row, pending in full, and its create entry in one transaction. */
async function queueCreate(
  table: EntityTable,
  entityType: EntityType,
  created: {
    userId: number;
    clientId: string;
    localId: number;
    record: JsonObject;
    patch: JsonObject;
  },
): Promise<void> {
  const { userId, clientId, localId, record, patch } = created;
  const pendingFields = record.pendingFields as string[];
  await offlineDb().transaction("rw", table, offlineDb().outbox, async () => {
    await table.put({
      userId,
      clientId,
      serverId: null,
      localId,
      data: record,
      revision: 0,
      lastSyncedSnapshot: null,
      syncStatus: "pending",
      pendingFields,
      deletedAt: null,
    });
    await offlineDb().outbox.add(
      outboxEntry(userId, entityType, "create", {
        entityClientId: clientId,
        serverId: null,
        baseRevision: null,
        baseSnapshot: null,
        patch,
      }),
    );
  });
  raiseOutboxChanged(userId);
}

export async function createOfflineTodo(
  userId: number,
  input: RecordInput<Todo>,
  identity: LocalIdentity = allocateLocalIdentity(),
): Promise<{ todo: Todo }> {
  await ensureOfflineDatabase();
  const { clientId, localId } = identity;
  const now = nowIso();
  const mentions = input.privacy === "private" ? [] : await resolveMentions(userId, input.mentions);
  const preferences = await readCachedPreferences(userId);
  const position =
    preferences.new_todo_position === "end"
      ? newTodoPosition(
          "end",
          (await readUserRows(offlineDb(), offlineDb().todos, userId))
            .filter((row) => row.deletedAt === null)
            .map((row) => row.data as Todo),
        )
      : 0;
  const pendingFields = Object.keys(input);
  const record: Todo = {
    id: localId,
    user_id: userId,
    title: input.title == null ? "" : String(input.title),
    is_completed: false,
    is_dropped: false,
    created_at: now,
    completed_at: null,
    dropped_at: null,
    position,
    description: fromInput(input, "description"),
    due_date: fromInput(input, "due_date"),
    due_time: fromInput(input, "due_time"),
    finish_between_start: fromInput(input, "finish_between_start"),
    finish_between_end: fromInput(input, "finish_between_end"),
    icon: fromInput(input, "icon"),
    coach_id: fromInput(input, "coach_id"),
    duration_minutes: fromInput(input, "duration_minutes"),
    privacy: fromInput(input, "privacy", "normal"),
    item_type: fromInput(input, "item_type", "todo"),
    hashtags: normalizeHashtags(input.hashtags),
    mentions,
    client_id: clientId,
    sync_revision: 0,
    syncStatus: "pending",
    pendingFields,
  };
  await queueCreate(offlineDb().todos, "todo", { userId, clientId, localId, record, patch: input });
  return { todo: record };
}

export async function updateOfflineTodo(
  userId: number,
  id: number,
  patch: JsonObject,
): Promise<{ todo: Todo }> {
  await ensureOfflineDatabase();
  const row = await findRow(offlineDb().todos, userId, id);
  if (!row) throw new Error("Todo not found");
  const change: JsonObject = { ...patch };
  const now = nowIso();
  if ("hashtags" in patch) change.hashtags = normalizeHashtags(patch.hashtags);
  if ("mentions" in patch) change.mentions = await resolveMentions(userId, patch.mentions);
  if (patch.privacy === "private") change.mentions = [];
  if ("is_completed" in patch) change.completed_at = patch.is_completed ? now : null;
  if ("is_dropped" in patch) change.dropped_at = patch.is_dropped ? now : null;
  // The subtasks' new texts are theirs, not a field of the task.
  delete change.subtask_updates;
  const alongside = applySubtaskUpdates(userId, patch.subtask_updates, patch.privacy);
  const next = await queueRowChange(offlineDb().todos, "todo", row, change, patch, alongside);
  return { todo: todoFromRow(next) };
}

export const setOfflineReaderPosition = (userId: number, id: number, position: unknown) =>
  updateOfflineTodo(userId, id, { reader_position: position });

async function deleteRow(table: EntityTable, entityType: EntityType, userId: number, id: number) {
  await ensureOfflineDatabase();
  const row = await findRow(table, userId, id);
  if (!row) return;
  const now = nowIso();
  await writeRowChange(table, row, (current) => {
    const pendingFields = addFields(current.pendingFields, ["deleted_at"]);
    const next: LocalEntityRow = {
      ...current,
      deletedAt: now,
      data: { ...current.data, deleted_at: now, syncStatus: "pending", pendingFields },
      syncStatus: "pending",
      pendingFields,
    };
    return { next, entry: rowChange(current, entityType, "delete", {}) };
  });
}

export const deleteOfflineTodo = (userId: number, id: number) =>
  deleteRow(offlineDb().todos, "todo", userId, id);

/** Removes a task and its subtasks from this device only, without telling the service. */
export async function purgeLocalTodo(userId: number, id: number): Promise<void> {
  await ensureOfflineDatabase();
  const row = await findRow(offlineDb().todos, userId, id);
  if (!row) return;
  const parentIds = [id, row.localId, ...(row.serverId === null ? [] : [row.serverId])];
  await offlineDb().transaction("rw", offlineDb().todos, async () => {
    await offlineDb()
      .todos.where("userId")
      .equals(userId)
      .filter((other) => parentIds.includes(other.data.parent_todo_id as number))
      .delete();
    await offlineDb().todos.delete([row.userId, row.clientId]);
  });
}

/** The device's time zone, which every log item change carries. */
export function timezoneFields(): JsonObject {
  let name: string | null = null;
  try {
    name = Intl.DateTimeFormat().resolvedOptions().timeZone || null;
  } catch {
    name = null;
  }
  return {
    client_timezone_name: name,
    client_timezone_offset: -new Date().getTimezoneOffset() / 60,
  };
}

export async function createOfflineLogItem(
  userId: number,
  input: RecordInput<LogItem>,
  identity: LocalIdentity = allocateLocalIdentity(),
): Promise<{ log_item: LogItem }> {
  await ensureOfflineDatabase();
  const { clientId, localId } = identity;
  const patch = { ...timezoneFields(), ...input };
  const pendingFields = Object.keys(input);
  const record: LogItem = {
    id: localId,
    user_id: userId,
    title: input.title == null ? "" : String(input.title),
    description: fromInput(input, "description"),
    logged_date: fromInput(input, "logged_date"),
    logged_time: fromInput(input, "logged_time"),
    duration_minutes: fromInput(input, "duration_minutes"),
    coach_id: fromInput(input, "coach_id"),
    created_at: nowIso(),
    privacy: fromInput(input, "privacy", "normal"),
    hashtags: normalizeHashtags(input.hashtags),
    client_id: clientId,
    sync_revision: 0,
    syncStatus: "pending",
    pendingFields,
  };
  await queueCreate(offlineDb().logItems, "log_item", { userId, clientId, localId, record, patch });
  return { log_item: record };
}

export async function updateOfflineLogItem(
  userId: number,
  id: number,
  patch: JsonObject,
): Promise<{ log_item: LogItem }> {
  await ensureOfflineDatabase();
  const row = await findRow(offlineDb().logItems, userId, id);
  if (!row) throw new Error("Log item not found");
  const change: JsonObject = { ...patch };
  if ("hashtags" in patch) change.hashtags = normalizeHashtags(patch.hashtags);
  const sent = { ...timezoneFields(), ...patch };
  const next = await queueRowChange(offlineDb().logItems, "log_item", row, change, sent);
  return { log_item: logItemFromRow(next) };
}

export const deleteOfflineLogItem = (userId: number, id: number) =>
  deleteRow(offlineDb().logItems, "log_item", userId, id);
