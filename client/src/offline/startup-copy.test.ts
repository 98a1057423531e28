// The start-up copy of the user's task rows: a start reads one saved entry instead of every row,
// and whatever happened since the copy was saved, a start never shows what the store does not hold
// for the signed-in user.

import { IDBKeyRange, IDBObjectStore as FakeObjectStore } from "fake-indexeddb";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { testPlatform } from "../platform/index.testing";
import { closeOfflineDatabase, OfflineDatabase, offlineDb } from "./database";
import { todoFromRow } from "./normalize";
import { readOfflineTodoLists, readOfflineWorkItems } from "./reads";
import { createOfflineTodo, updateOfflineTodo } from "./repository";
import { readUserRowsFrom, saveStartupCopies } from "./row-cache";
import { saveServerTodo } from "./server-records";
import { startupCopyKey } from "./startup-copy";
import type { JsonObject } from "./types";

const USER = 4;
const OTHER = 5;
let factory: IDBFactory;

beforeEach(() => {
  factory = testPlatform.useIndexedDb();
});

afterEach(() => {
  vi.restoreAllMocks();
});

const serverTodo = (id: number, user = USER, fields: JsonObject = {}): JsonObject => ({
  id,
  user_id: user,
  client_id: `c-${user}-${id}`,
  sync_revision: 1,
  title: `Task ${id} of ${user}`,
  ...fields,
});

/** The user's live task records as a read of the store itself gives them. */
async function fromStore(userId = USER) {
  const db = new OfflineDatabase({ indexedDB: factory, IDBKeyRange });
  try {
    const rows = await readUserRowsFrom(db.todos, userId);
    return rows.filter((row) => row.deletedAt === null).map(todoFromRow);
  } finally {
    db.close();
  }
}

const titles = async (userId = USER) =>
  (await readOfflineWorkItems(userId)).todos.map((todo) => todo.title).sort();

/** The store holds tasks of two users; the first user's list was read and its copy saved. */
async function savedCopy() {
  for (const id of [1, 2, 3]) await saveServerTodo(USER, serverTodo(id));
  await saveServerTodo(OTHER, serverTodo(9, OTHER));
  await readOfflineTodoLists(USER);
  await saveStartupCopies(offlineDb());
}

/** Counts the reads that go over every task row (range reads of the tasks store). */
function countFullReads() {
  const counter = { reads: 0 };
  const realGetAll = FakeObjectStore.prototype.getAll;
  const realCursor = FakeObjectStore.prototype.openCursor;
  vi.spyOn(FakeObjectStore.prototype, "getAll").mockImplementation(function (
    this: IDBObjectStore,
    ...args: Parameters<IDBObjectStore["getAll"]>
  ) {
    if (this.name === "todos") counter.reads += 1;
    return realGetAll.apply(this, args);
  });
  vi.spyOn(FakeObjectStore.prototype, "openCursor").mockImplementation(function (
    this: IDBObjectStore,
    ...args: Parameters<IDBObjectStore["openCursor"]>
  ) {
    if (this.name === "todos") counter.reads += 1;
    return realCursor.apply(this, args);
  });
  return counter;
}

/** Writes a meta entry around the client (as a damaged profile or a forger would). */
async function putMeta(key: string, value: unknown) {
  const db = new OfflineDatabase({ indexedDB: factory, IDBKeyRange });
  await db.meta.put({ key, value });
  db.close();
}

describe("the start-up copy of the task rows", () => {
  it("serves a start after a clean close without reading every row", async () => {
    await savedCopy();
    closeOfflineDatabase();
    const reads = countFullReads();
    const { todos } = await readOfflineWorkItems(USER);
    expect(reads.reads).toBe(0);
    expect(todos).toEqual(await fromStore());
  });

  it.each<[string, () => Promise<unknown>]>([
    ["a change on the device", () => updateOfflineTodo(USER, 2, { title: "Changed" })],
    ["a new task", () => createOfflineTodo(USER, { title: "New" })],
    ["a record from the service", () => saveServerTodo(USER, serverTodo(3, USER, { title: "S" }))],
    [
      "a change made by another page of the client",
      async () => {
        const other = new OfflineDatabase({ indexedDB: factory, IDBKeyRange });
        await other.todos.update([USER, `c-${USER}-1`], { "data.title": "From another tab" });
        other.close();
      },
    ],
    [
      "a write whose transaction failed",
      () =>
        offlineDb()
          .transaction("rw", offlineDb().todos, async () => {
            await offlineDb().todos.update([USER, `c-${USER}-1`], { "data.title": "Never" });
            throw new Error("rolled back");
          })
          .catch(() => undefined),
    ],
  ])("a start after %s shows what the store holds", async (_, write) => {
    await savedCopy();
    await write();
    closeOfflineDatabase();
    expect((await readOfflineWorkItems(USER)).todos).toEqual(await fromStore());
  });

  it("a start after a write that came after the copy shows the write, not the copy", async () => {
    await savedCopy();
    await updateOfflineTodo(USER, 1, { title: "After the copy" });
    // The close comes before any later save of the copy could run.
    closeOfflineDatabase();
    expect(await titles()).toContain("After the copy");
  });

  it("another user who signs in on the device never sees the first user's rows", async () => {
    await savedCopy();
    closeOfflineDatabase();
    expect(await titles(OTHER)).toEqual(["Task 9 of 5"]);
    // A copy forged under the other user's key, holding the first user's rows, is refused.
    const first = await offlineDb().meta.get(startupCopyKey("todos", USER));
    await putMeta(startupCopyKey("todos", OTHER), first?.value);
    closeOfflineDatabase();
    expect(await titles(OTHER)).toEqual(["Task 9 of 5"]);
  });

  it.each<[string, (value: Record<string, unknown>) => unknown]>([
    ["not an object", () => "garbage"],
    ["rows that are not JSON", (value) => ({ ...value, rows: "{not json" })],
    ["rows that are not a list", (value) => ({ ...value, rows: JSON.stringify({ a: 1 }) })],
    ["a row without its fields", (value) => ({ ...value, rows: JSON.stringify([{ x: 1 }]) })],
    ["a missing stamp", (value) => ({ ...value, stamp: undefined })],
  ])("a damaged copy (%s) is not used", async (_, damage) => {
    await savedCopy();
    const saved = await offlineDb().meta.get(startupCopyKey("todos", USER));
    await putMeta(startupCopyKey("todos", USER), damage(saved?.value as Record<string, unknown>));
    closeOfflineDatabase();
    expect((await readOfflineWorkItems(USER)).todos).toEqual(await fromStore());
  });
});
