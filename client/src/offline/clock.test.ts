// The local store reads the time from the platform's clock: a test that sets it sees it in the
// records, in the queue order and in the first local id of the load.

import { afterEach, expect, it } from "vitest";
import { testPlatform } from "../platform/index.testing";
import { offlineDb } from "./database";
import { createOfflineLogItem, createOfflineTodo } from "./repository";

afterEach(() => testPlatform.setTime(null));

it("takes record times, queue times and the first local id from the platform's clock", async () => {
  testPlatform.useIndexedDb();
  const at = Date.UTC(2031, 4, 6, 7, 8, 9);
  testPlatform.setTime(at);
  const { todo } = await createOfflineTodo(1, { title: "Set in time" });
  const { log_item: logItem } = await createOfflineLogItem(1, { title: "Logged in time" });

  expect([todo.id, logItem.id]).toEqual([-at - 1, -at - 2]);
  expect([todo.created_at, logItem.created_at]).toEqual([
    new Date(at).toISOString(),
    new Date(at).toISOString(),
  ]);
  // Entries queued in the same instant still follow each other.
  const queued = (await offlineDb().outbox.toArray()).map((entry) => entry.createdAt).sort();
  expect(queued).toEqual([new Date(at).toISOString(), new Date(at + 1).toISOString()]);
});
