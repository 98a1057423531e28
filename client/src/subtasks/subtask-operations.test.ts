import type { Todo, TodoLists } from "@quorvel/domain";
import { QueryClient } from "@tanstack/react-query";
import { describe, expect, it, vi } from "vitest";
import { createSubtask, reorderSubtasks, type SubtaskOperationDeps } from "./subtask-operations";

const sub = (id: number, extra: Partial<Todo> = {}): Todo => ({
  id,
  title: `Sub ${id}`,
  parent_todo_id: 1,
  is_completed: false,
  ...extra,
});
const PARENT: Todo = {
  id: 1,
  title: "Move house",
  privacy: "normal",
  subtasks: [sub(11, { is_completed: true }), sub(12)],
  subtask_progress: { completed: 1, total: 2 },
};
const OTHER: Todo = { id: 2, title: "Call" };
const NO_KEY = { key: null, salt: null };
const KEY = { key: "secret", salt: "00ff" };

/** A request the test answers when it likes, to look at the list while it is in flight. */
function pending<T>() {
  let answer: (value: T) => void = () => {};
  let refuse: (error: unknown) => void = () => {};
  const promise = new Promise<T>((resolve, reject) => {
    answer = resolve;
    refuse = reject;
  });
  return { promise, answer, refuse };
}

function setup(parent: Todo = PARENT) {
  const queryClient = new QueryClient();
  queryClient.setQueryData<TodoLists>(["todos"], { active: [parent, OTHER], completed: [] });
  const invalidated = vi.spyOn(queryClient, "invalidateQueries");
  const log = { errors: [] as string[], calls: [] as { path: string; body: unknown }[] };
  const requests: ReturnType<typeof pending<unknown>>[] = [];
  const deps: SubtaskOperationDeps = {
    request: <T>(path: string, init?: RequestInit) => {
      log.calls.push({ path: `${init?.method} ${path}`, body: JSON.parse(String(init?.body)) });
      const next = pending<unknown>();
      requests.push(next);
      return next.promise as Promise<T>;
    },
    encrypt: async (_key, text) => `token(${text})`,
    syncPass: vi.fn(async () => {}),
    online: () => true,
    toastError: (message) => log.errors.push(message),
    toastInfo: (message) => log.errors.push(`info: ${message}`),
    t: (_key, english, values) =>
      english.replace(/\{\{(\w+)\}\}/g, (_, name: string) => String(values?.[name])),
  };
  const parentNow = () => queryClient.getQueryData<TodoLists>(["todos"])?.active[0] as Todo;
  const keysInvalidated = () => invalidated.mock.calls.map(([filters]) => filters?.queryKey);
  // Lets the operation reach its request (it first cancels reads of the list).
  const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
  return { queryClient, deps, log, requests, parentNow, keysInvalidated, settle };
}

describe("creating a subtask", () => {
  it("shows a placeholder at once and puts the stored subtask in its place", async () => {
    const { queryClient, deps, log, requests, parentNow, keysInvalidated, settle } = setup();
    const done = createSubtask(queryClient, deps, {
      userId: 7,
      parent: PARENT,
      text: "  Pack #books  ",
      session: NO_KEY,
    });
    await settle();
    expect(parentNow().subtasks?.map((s) => [s.id, s.title, s.isOptimistic])).toEqual([
      [11, "Sub 11", undefined],
      [12, "Sub 12", undefined],
      [-1, "Pack #books", true],
    ]);
    expect(parentNow().subtask_progress).toEqual({ completed: 1, total: 3 });
    expect(log.calls).toEqual([
      { path: "POST /todos/1/subtasks", body: { title: "Pack #books", hashtags: ["books"] } },
    ]);

    requests[0]?.answer({ todo: sub(40, { title: "Pack #books" }) });
    expect(await done).toBe(true);
    expect(parentNow().subtasks?.map((s) => s.id)).toEqual([11, 12, 40]);
    expect(parentNow().subtask_progress).toEqual({ completed: 1, total: 3 });
    expect(deps.syncPass).toHaveBeenCalledWith(7);
    expect(keysInvalidated()).toEqual(
      expect.arrayContaining([["hashtags-all"], ["hashtag-stats"], ["goals"], ["reports"]]),
    );
  });

  it("takes back only its own placeholder when refused, with a toast", async () => {
    const { queryClient, deps, log, requests, parentNow, settle } = setup();
    const request = { userId: 7, parent: PARENT, session: NO_KEY };
    const first = createSubtask(queryClient, deps, { ...request, text: "First" });
    await settle();
    const second = createSubtask(queryClient, deps, { ...request, text: "Second" });
    await settle();
    // Two in flight: temporary ids count down from −1.
    expect(parentNow().subtasks?.map((s) => s.id)).toEqual([11, 12, -1, -2]);

    requests[0]?.refuse(new TypeError("Failed to fetch"));
    expect(await first).toBe(false);
    expect(log.errors).toEqual(["Failed to create subtask"]);
    expect(parentNow().subtasks?.map((s) => s.title)).toEqual(["Sub 11", "Sub 12", "Second"]);
    expect(parentNow().subtask_progress).toEqual({ completed: 1, total: 3 });

    requests[1]?.answer({ todo: sub(41, { title: "Second" }) });
    expect(await second).toBe(true);
    expect(parentNow().subtasks?.map((s) => s.id)).toEqual([11, 12, 41]);
    expect(deps.syncPass).toHaveBeenCalledTimes(1);
  });

  it("encrypts the title under a private parent and keeps showing it readable", async () => {
    const privateParent = { ...PARENT, privacy: "private" };
    const { queryClient, deps, log, requests, parentNow, settle } = setup(privateParent);
    const done = createSubtask(queryClient, deps, {
      userId: 7,
      parent: privateParent,
      text: "Secret step",
      session: KEY,
    });
    await settle();
    await settle();
    expect(log.calls[0]?.body).toEqual({ title: "token(Secret step)", hashtags: [] });
    requests[0]?.answer({ todo: sub(42, { title: "token(Secret step)", privacy: "private" }) });
    expect(await done).toBe(true);
    expect(parentNow().subtasks?.at(-1)).toMatchObject({
      id: 42,
      title: "Secret step",
      _decrypted: true,
    });
  });

  it.each([
    [
      "a private parent without the passphrase",
      { ...PARENT, privacy: "private" },
      "Step",
      "Encryption key required to change a private item",
    ],
    [
      "a title longer than the service takes",
      PARENT,
      "x".repeat(5000),
      "A subtask title can be at most 1000 characters long",
    ],
    ["a blank title", PARENT, "   ", "A subtask needs a title"],
    [
      "any title while offline",
      PARENT,
      "Step",
      "info: Subtasks can be added and reordered only while online",
    ],
  ])("refuses %s before anything is sent or shown", async (_case, parent, text, message) => {
    const { queryClient, deps, log, parentNow } = setup(parent);
    if (message.startsWith("info:")) deps.online = () => false;
    const done = await createSubtask(queryClient, deps, {
      userId: 7,
      parent,
      text,
      session: NO_KEY,
    });
    expect(done).toBe(false);
    expect(log.calls).toEqual([]);
    expect(log.errors).toEqual([message]);
    expect(parentNow().subtasks?.map((s) => s.id)).toEqual([11, 12]);
  });
});

describe("reordering subtasks", () => {
  const threeSubtasks = { ...PARENT, subtasks: [sub(11), sub(12), sub(13)] };

  it("shows the new order at once and re-reads the list after the service took it", async () => {
    const { queryClient, deps, log, requests, parentNow, keysInvalidated, settle } =
      setup(threeSubtasks);
    const done = reorderSubtasks(queryClient, deps, {
      userId: 7,
      parentId: 1,
      subtaskIds: [13, 11, 12],
    });
    await settle();
    expect(parentNow().subtasks?.map((s) => [s.id, s.subtask_position])).toEqual([
      [13, 0],
      [11, 1],
      [12, 2],
    ]);
    expect(log.calls).toEqual([
      { path: "PATCH /todos/1/subtasks/reorder", body: { subtask_ids: [13, 11, 12] } },
    ]);
    requests[0]?.answer({ subtasks: [] });
    expect(await done).toBe(true);
    expect(keysInvalidated()).toContainEqual(["todos"]);
    expect(deps.syncPass).toHaveBeenCalledWith(7);
  });

  it("puts the old order back when refused, keeping a subtask added meanwhile", async () => {
    const { queryClient, deps, log, requests, parentNow, settle } = setup(threeSubtasks);
    const done = reorderSubtasks(queryClient, deps, {
      userId: 7,
      parentId: 1,
      subtaskIds: [13, 11, 12],
    });
    await settle();
    // Another change lands while the reorder is in flight.
    queryClient.setQueryData<TodoLists>(["todos"], (lists) => ({
      active: [{ ...parentNow(), subtasks: [...(parentNow().subtasks ?? []), sub(14)] }, OTHER],
      completed: lists?.completed ?? [],
    }));
    requests[0]?.refuse(new Error("422"));
    expect(await done).toBe(false);
    expect(log.errors).toEqual(["Failed to reorder subtasks"]);
    expect(parentNow().subtasks?.map((s) => s.id)).toEqual([11, 12, 13, 14]);
    expect(deps.syncPass).not.toHaveBeenCalled();
  });
});
