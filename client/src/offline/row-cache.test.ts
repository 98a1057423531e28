// The in-memory copy of the user's rows that the list reads use: whatever writes the two stores,
// the next read matches what a read of the store itself gives.

import { testPlatform } from "../platform/index.testing";
import { IDBKeyRange } from "fake-indexeddb";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { OfflineDatabase, offlineDb } from "./database";
import { todoFromRow } from "./normalize";
import { readOfflineWorkItems } from "./reads";
import {
  createOfflineLogItem,
  createOfflineTodo,
  deleteOfflineTodo,
  purgeLocalTodo,
  updateOfflineTodo,
} from "./repository";
import { readUserRowsFrom } from "./row-cache";
import { OFFLINE_DB_NAME } from "./schema";
import { storeServerTodosInTransaction, saveServerTodo } from "./server-records";
import type { JsonObject } from "./types";

const USER = 4;
let factory: IDBFactory;

beforeEach(() => {
  factory = testPlatform.useIndexedDb();
});

const serverTodo = (id: number, fields: JsonObject = {}): JsonObject => ({
  id,
  user_id: USER,
  client_id: `c-${id}`,
  sync_revision: 1,
  title: `Task ${id}`,
  hashtags: [{ name: "home", color: "#888888" }],
  ...fields,
});

/** The records a read of the store itself gives. */
async function fromStore(db: OfflineDatabase = offlineDb()) {
  const live = async (table: typeof db.todos) =>
    (await readUserRowsFrom(table, USER)).filter((row) => row.deletedAt === null).map(todoFromRow);
  return { todos: await live(db.todos), logItems: await live(db.logItems) };
}

/** Two tasks and a log item, read twice so that the copy is in use. */
async function filled() {
  await saveServerTodo(USER, serverTodo(101));
  await saveServerTodo(USER, serverTodo(102, { parent_todo_id: 101 }));
  await createOfflineLogItem(USER, { title: "Logged" });
  await readOfflineWorkItems(USER);
  return readOfflineWorkItems(USER);
}

const rolledBack = () =>
  offlineDb()
    .transaction("rw", offlineDb().todos, async () => {
      await offlineDb().todos.update([USER, "c-101"], { "data.title": "Never" });
      throw new Error("rolled back");
    })
    .catch(() => undefined);

const failedRequest = () =>
  offlineDb()
    .transaction("rw", offlineDb().todos, async () => {
      const [parent, child] = await offlineDb().todos.bulkGet([
        [USER, "c-101"],
        [USER, "c-102"],
      ]);
      if (!parent || !child) throw new Error("The rows are missing.");
      await offlineDb().todos.put({ ...child, revision: 9 });
      await offlineDb().todos.add(parent);
    })
    .catch(() => undefined);

describe("the in-memory copy of the user's rows", () => {
  it.each<[string, () => Promise<unknown>]>([
    ["a task created on the device", () => createOfflineTodo(USER, { title: "New" })],
    ["a task changed on the device", () => updateOfflineTodo(USER, 101, { title: "Changed" })],
    ["a task deleted on the device", () => deleteOfflineTodo(USER, 101)],
    ["a task purged with its subtasks", () => purgeLocalTodo(USER, 101)],
    ["a record from the service", () => saveServerTodo(USER, serverTodo(101, { title: "S" }))],
    [
      "a write too large to follow row by row",
      () =>
        offlineDb().transaction("rw", offlineDb().todos, () =>
          storeServerTodosInTransaction(
            USER,
            Array.from({ length: 600 }, (_, index) => serverTodo(1000 + index)),
          ),
        ),
    ],
    ["a cleared store", () => offlineDb().todos.clear()],
    ["a rolled-back write", rolledBack],
    ["a transaction aborted by a failing request", failedRequest],
    ["a change of another user's rows", () => createOfflineTodo(USER + 1, { title: "Theirs" })],
  ])("matches the store after %s", async (_, write) => {
    await filled();
    await write();
    // A rejected transaction may end a little later; a write queued behind it waits for that.
    await offlineDb().transaction("rw", offlineDb().todos, offlineDb().logItems, () => undefined);
    expect(await readOfflineWorkItems(USER)).toEqual(await fromStore());
  });

  it("hands out records that share nothing with it", async () => {
    const [first] = (await filled()).todos;
    const hashtags = first?.hashtags ?? [];
    hashtags.push({ name: "changed", color: "#000000" });
    hashtags.forEach((tag) => (tag.name = "renamed"));
    if (first) first.title = "Renamed";
    expect(await readOfflineWorkItems(USER)).toEqual(await fromStore());
  });

  it("serves reads from memory, and drops what another page of the client announces", async () => {
    await filled();
    // A write made around the client's database (as an older build would) is not announced.
    const raw = await new Promise<IDBDatabase>((resolve, reject) => {
      const request = factory.open(OFFLINE_DB_NAME);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const row = await offlineDb().todos.get([USER, "c-101"]);
    await new Promise((resolve, reject) => {
      const transaction = raw.transaction("todos", "readwrite");
      transaction.objectStore("todos").put({ ...row, data: { ...row?.data, title: "Around" } });
      transaction.oncomplete = resolve;
      transaction.onabort = reject;
    });
    raw.close();
    const titles = async () => (await readOfflineWorkItems(USER)).todos.map((todo) => todo.title);
    expect(await titles()).toEqual(["Task 101", "Task 102"]);

    const other = new OfflineDatabase({ indexedDB: factory, IDBKeyRange });
    await other.todos.update([USER, "c-102"], { "data.title": "From another tab" });
    await vi.waitFor(async () => expect(await titles()).toEqual(["Around", "From another tab"]));
    expect(await readOfflineWorkItems(USER)).toEqual(await fromStore());
    other.close();
  });
});
