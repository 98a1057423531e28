import type { Todo, TodoLists } from "@quorvel/domain";
import { QueryClient } from "@tanstack/react-query";
import { describe, expect, it } from "vitest";
import { ApiError } from "../lib/api/api-error";
import {
  deleteInstance,
  deleteTask,
  finishOccurrence,
  reorderTasks,
  setDropped,
  updateFields,
  type TaskOperationDeps,
} from "./task-operations";

const TEMPLATE: Todo = {
  id: 1,
  title: "Stretch",
  created_at: "2026-03-01T08:00:00Z",
  position: 0,
  recurrence: { type: "daily", interval: 1, start_date: "2026-03-01" },
};
const PLAIN: Todo = { id: 2, title: "Call", created_at: "2026-03-02T08:00:00Z", position: 1 };
const INSTANCE: Todo = {
  id: 3,
  title: "Stretch",
  is_completed: true,
  completed_at: "2026-03-09T08:00:00Z",
  is_recurring_instance: true,
  parent_recurring_id: 1,
  occurrence_date: "2026-03-09",
};

function setup(overrides: Partial<TaskOperationDeps> = {}) {
  const queryClient = new QueryClient();
  const lists: TodoLists = { active: [TEMPLATE, PLAIN, INSTANCE], completed: [INSTANCE] };
  queryClient.setQueryData(["todos"], lists);
  const log = { errors: [] as string[], successes: [] as string[], calls: [] as string[] };
  const deps: TaskOperationDeps = {
    updateTodo: async (_user, id, patch) =>
      void log.calls.push(`update ${id} ${JSON.stringify(patch)}`),
    deleteTodo: async (_user, id) => void log.calls.push(`delete ${id}`),
    purgeTodo: async (_user, id) => void log.calls.push(`purge ${id}`),
    syncPass: async () => void log.calls.push("sync"),
    request: async <T>(path: string, init?: RequestInit) => {
      log.calls.push(`${init?.method ?? "GET"} ${path}`);
      return null as T;
    },
    decryptLists: async (value) => value,
    decryptTodo: async (value) => value,
    knownNames: () => ({ hashtagColors: new Map(), displayNames: new Map() }),
    toastError: (message) => log.errors.push(message),
    toastSuccess: (message) => log.successes.push(message),
    t: (_key, english) => english,
    ...overrides,
  };
  const cached = () => queryClient.getQueryData<TodoLists>(["todos"]);
  return { queryClient, deps, lists, log, cached };
}

const refuse = async (): Promise<never> => {
  throw new TypeError("Failed to fetch");
};

describe("a refused operation puts the list back and says what failed", () => {
  it.each([
    [
      "dropping",
      { updateTodo: refuse },
      (q: QueryClient, d: TaskOperationDeps) => setDropped(q, d, 7, PLAIN, true),
      "Failed to update todo",
    ],
    [
      "editing fields",
      { updateTodo: refuse },
      (q: QueryClient, d: TaskOperationDeps) => updateFields(q, d, 7, 2, { title: "Changed" }),
      "Failed to update todo",
    ],
    [
      "deleting",
      { deleteTodo: refuse },
      (q: QueryClient, d: TaskOperationDeps) => deleteTask(q, d, 7, 2),
      "Failed to delete todo",
    ],
    [
      "reordering",
      { request: refuse },
      (q: QueryClient, d: TaskOperationDeps) => reorderTasks(q, d, 7, [2, 1]),
      "Failed to reorder todos",
    ],
    [
      "completing a recurring task while the service cannot be reached",
      { request: refuse },
      (q: QueryClient, d: TaskOperationDeps) =>
        finishOccurrence(q, d, { userId: 7, template: TEMPLATE, localDate: "2026-03-10" }),
      "Failed to complete recurring todo",
    ],
    [
      "dismissing a recurring task",
      { request: refuse },
      (q: QueryClient, d: TaskOperationDeps) =>
        finishOccurrence(q, d, {
          userId: 7,
          template: TEMPLATE,
          localDate: "2026-03-10",
          dismiss: true,
        }),
      "Failed to dismiss recurring todo",
    ],
    [
      "un-completing an occurrence",
      { request: async () => Promise.reject(new ApiError(500, "Internal")) },
      (q: QueryClient, d: TaskOperationDeps) => deleteInstance(q, d, 7, INSTANCE),
      "Failed to delete recurring instance",
    ],
  ])("%s", async (_name, overrides, run, message) => {
    const { queryClient, deps, lists, log, cached } = setup(
      overrides as Partial<TaskOperationDeps>,
    );
    expect(await run(queryClient, deps)).toBe(false);
    expect(cached()).toEqual(lists);
    expect(log.errors).toEqual([message]);
    expect(log.calls).not.toContain("sync");
  });

  it("asks for a user before anything changes", async () => {
    const { queryClient, deps, lists, log, cached } = setup();
    expect(await setDropped(queryClient, deps, null, PLAIN, true)).toBe(false);
    expect(cached()).toEqual(lists);
    expect(log.errors).toEqual(["User is required"]);
    expect(log.calls).toEqual([]);
  });
});

describe("recurring tasks with the service", () => {
  it("completing shows the occurrence done, adds the service's instance and syncs", async () => {
    const created: Todo = { ...INSTANCE, id: 40, occurrence_date: "2026-03-10" };
    const { queryClient, deps, log, cached } = setup({
      request: async <T>(path: string, init?: RequestInit) => {
        log.calls.push(`${init?.method} ${path} ${String(init?.body)}`);
        return { completed_instance: created } as T;
      },
    });
    expect(
      await finishOccurrence(queryClient, deps, {
        userId: 7,
        template: TEMPLATE,
        localDate: "2026-03-10",
      }),
    ).toBe(true);
    expect(log.calls).toEqual([
      'POST /todos/1/complete-recurring {"local_date":"2026-03-10"}',
      "sync",
    ]);
    const lists = cached();
    expect(lists?.active[0]?.id).toBe(40);
    expect(lists?.completed[0]?.id).toBe(40);
    expect(lists?.active.find((t) => t.id === 1)?.recurrence?.last_occurrence_date).toBe(
      "2026-03-10",
    );
  });

  it("takes a 404 on un-completing as done: the instance leaves the list and the store", async () => {
    const { queryClient, deps, log, cached } = setup({
      request: async () => Promise.reject(new ApiError(404, "Not found")),
    });
    expect(await deleteInstance(queryClient, deps, 7, INSTANCE)).toBe(true);
    expect(log.errors).toEqual([]);
    expect(log.calls).toEqual(["purge 3", "sync"]);
    expect(cached()?.completed.map((t) => t.id)).toEqual([]);
    expect(
      cached()?.active.find((t) => t.id === 1)?.recurrence?.last_occurrence_date,
    ).toBeUndefined();
  });

  it.each([
    ["stored by the pass", async () => {}, true],
    ["not stored (the pass failed)", refuse, false],
  ])(
    "the list is read again from the store only when the service's change is %s",
    async (_case, syncPass, reread) => {
      const created: Todo = { ...INSTANCE, id: 40, occurrence_date: "2026-03-10" };
      const { queryClient, deps } = setup({
        syncPass,
        request: async <T>() => ({ completed_instance: created }) as T,
      });
      const template = { template: TEMPLATE, localDate: "2026-03-10", userId: 7 };
      const isInvalidated = () => queryClient.getQueryState(["todos"])?.isInvalidated;
      await finishOccurrence(queryClient, deps, template);
      expect(isInvalidated()).toBe(reread);
      queryClient.setQueryData(["todos"], { active: [INSTANCE], completed: [INSTANCE] });
      await deleteInstance(queryClient, deps, 7, INSTANCE);
      expect(isInvalidated()).toBe(reread);
    },
  );
});
