// A first download on a new device: its tasks are the list while they are written, and the list is
// the store's again once the write has ended, whether it committed or failed; nobody else's
// download and no device that already holds tasks is affected.

import type { TodoLists } from "@quorvel/domain";
import { QueryClient, QueryObserver } from "@tanstack/react-query";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ApiRequest } from "../lib/api/api-request";
import { offlineDb } from "../offline/database";
import { bootstrapOfflineCache } from "../offline/pull";
import { saveServerTodo } from "../offline/server-records";
import { setSyncRequest } from "../offline/sync-request";
import type { JsonObject } from "../offline/types";
import { testPlatform } from "../platform/index.testing";
import { TODOS_KEY } from "./todo-mutations";
import { followFirstRows, readTodoLists } from "./use-todo-lists";

const USER = 7;
const OTHER = 8;

const received = (id: number, user = USER): JsonObject => ({
  id,
  user_id: user,
  client_id: `c-${id}`,
  sync_revision: 1,
  title: `Received ${id}`,
});

function answerBootstrap(todos: JsonObject[]) {
  setSyncRequest((async (path: string) => {
    if (path === "/sync/bootstrap") return { todos, log_items: [], cursor: 1 };
    throw new Error(`unexpected request ${path}`);
  }) as ApiRequest);
}

/** A home screen's list of the user: a watched ["todos"] query read from the store. */
function homeList(userId: number) {
  const queryClient = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const observer = new QueryObserver(queryClient, {
    queryKey: TODOS_KEY,
    queryFn: () => readTodoLists(userId, null, null),
  });
  const stopWatching = observer.subscribe(() => undefined);
  const stopFollowing = followFirstRows(queryClient, userId, null, null);
  const titles = () =>
    (queryClient.getQueryData<TodoLists>(TODOS_KEY)?.active ?? []).map((todo) => todo.title);
  const stop = () => {
    stopFollowing();
    stopWatching();
  };
  return { titles, stop, observer };
}

/** Holds the bootstrap's write of the tasks until released, then fails it. */
function holdAndFailTheWrite() {
  let release: () => void = () => undefined;
  const released = new Promise<void>((resolve) => (release = resolve));
  const table = offlineDb().todos;
  const failing = async () => {
    await released;
    throw new Error("The disk is full.");
  };
  vi.spyOn(table, "bulkPut").mockImplementation(failing as unknown as typeof table.bulkPut);
  return release;
}

const storeTitles = async (userId: number) =>
  (await readTodoLists(userId, null, null)).active.map((todo) => todo.title);

beforeEach(() => {
  testPlatform.useIndexedDb();
});
afterEach(() => {
  setSyncRequest(null);
  vi.restoreAllMocks();
});

describe("the first download on a new device", () => {
  it("shows the received tasks, then the store's list once they are written", async () => {
    const home = homeList(USER);
    await vi.waitFor(() => expect(home.observer.getCurrentResult().isSuccess).toBe(true));
    const shown: string[][] = [];
    const unsubscribe = home.observer.subscribe(() => shown.push(home.titles()));
    answerBootstrap([received(1), received(2)]);
    await bootstrapOfflineCache({ id: USER });
    await vi.waitFor(() => expect(home.titles()).toEqual(["Received 2", "Received 1"]));
    expect(home.titles()).toEqual(await storeTitles(USER));
    expect(shown.some((titles) => titles.length === 2)).toBe(true);
    unsubscribe();
    home.stop();
  });

  it("takes the tasks back when their write fails", async () => {
    const home = homeList(USER);
    await vi.waitFor(() => expect(home.observer.getCurrentResult().isSuccess).toBe(true));
    const release = holdAndFailTheWrite();
    answerBootstrap([received(1), received(2)]);
    const bootstrap = bootstrapOfflineCache({ id: USER });
    // Shown while the write is held.
    await vi.waitFor(() => expect(home.titles()).toEqual(["Received 2", "Received 1"]));
    release();
    await expect(bootstrap).rejects.toThrow();
    await vi.waitFor(() => expect(home.titles()).toEqual([]));
    expect(await storeTitles(USER)).toEqual([]);
    home.stop();
  });

  it("never shows the download in another user's list", async () => {
    const mine = homeList(USER);
    const theirs = homeList(OTHER);
    await vi.waitFor(() => expect(theirs.observer.getCurrentResult().isSuccess).toBe(true));
    const release = holdAndFailTheWrite();
    answerBootstrap([received(1), received(2)]);
    const bootstrap = bootstrapOfflineCache({ id: USER });
    await vi.waitFor(() => expect(mine.titles()).toHaveLength(2));
    expect(theirs.titles()).toEqual([]);
    release();
    await expect(bootstrap).rejects.toThrow();
    expect(theirs.titles()).toEqual([]);
    mine.stop();
    theirs.stop();
  });

  it("on a device that holds the user's tasks, the list waits for the store", async () => {
    await saveServerTodo(USER, { ...received(1), title: "Stored" });
    const mine = homeList(USER);
    await vi.waitFor(() => expect(mine.titles()).toEqual(["Stored"]));
    const release = holdAndFailTheWrite();
    answerBootstrap([received(1), received(2)]);
    const bootstrap = bootstrapOfflineCache({ id: USER });
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(mine.titles()).toEqual(["Stored"]);
    release();
    await expect(bootstrap).rejects.toThrow();
    expect(mine.titles()).toEqual(["Stored"]);
    mine.stop();
  });
});
