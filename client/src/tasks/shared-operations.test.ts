import type { Todo } from "@quorvel/domain";
import { QueryClient } from "@tanstack/react-query";
import { describe, expect, it } from "vitest";
import { ApiError } from "../lib/api/api-error";
import { sharedListOf, withSharedThemes, type SharedList } from "./shared-list";
import {
  createSharedSubtask,
  setSharedCompleted,
  setSharedDropped,
  updateSharedFields,
  type SharedOperationDeps,
} from "./shared-operations";

const OPEN_SUB: Todo = { id: 11, title: "Buy paint", sharer_display_name: "Ann" };
const DONE_SUB: Todo = { id: 12, title: "Sand", is_completed: true, sharer_display_name: "Ann" };
const DROPPED_SUB: Todo = {
  id: 13,
  title: "Prime",
  is_dropped: true,
  dropped_at: "2026-03-01T10:00:00Z",
  sharer_display_name: "Ann",
};
const TASK: Todo = {
  id: 10,
  title: "Paint the fence #home",
  sharer_display_name: "Ann",
  hashtags: [{ name: "home", color: "#16a34a" }],
  mentions: [{ id: 2, display_name: "Ben" }],
  subtasks: [OPEN_SUB, DONE_SUB],
  subtask_progress: { completed: 1, total: 2 },
};

function setup(overrides: Partial<SharedOperationDeps> = {}, shared: Todo[] = [TASK]) {
  const queryClient = new QueryClient();
  const list: SharedList = { shared, themes: [] };
  queryClient.setQueryData(["shared-todos"], list);
  const log = { errors: [] as string[], calls: [] as string[], failedShares: [] as string[][] };
  const deps: SharedOperationDeps = {
    request: async <T>(path: string, init?: RequestInit) => {
      log.calls.push(`${init?.method ?? "GET"} ${path} ${String(init?.body)}`);
      return { todo: {}, failed_shares: [] } as T;
    },
    online: () => true,
    knownNames: () => ({
      hashtagColors: new Map([["garden", "#2563eb"]]),
      displayNames: new Map([[3, "Cat"]]),
    }),
    failedShares: (names) => log.failedShares.push(names),
    toastError: (message) => log.errors.push(message),
    t: (_key, english) => english,
    ...overrides,
  };
  const cached = () => queryClient.getQueryData<SharedList>(["shared-todos"]);
  const invalidated = () => queryClient.getQueryState(["shared-todos"])?.isInvalidated;
  return { queryClient, deps, list, log, cached, invalidated };
}

const refuse = async (): Promise<never> => {
  throw new ApiError(500, "Internal");
};

describe("dropping and restoring a shared task", () => {
  it.each([
    [
      "dropping a task drops its open subtasks, not its completed ones",
      TASK,
      true,
      { 10: true, 11: true, 12: false },
    ],
    [
      "restoring a task restores its dropped, not completed, subtasks",
      { ...TASK, is_dropped: true, subtasks: [DROPPED_SUB, { ...DONE_SUB, is_dropped: true }] },
      false,
      { 10: false, 13: false, 12: true },
    ],
    ["dropping a subtask leaves its parent open", TASK, true, { 10: false, 11: true }, 11],
  ])("%s, shown before the service answers", async (_name, task, isDropped, expected, id = 10) => {
    let release = () => {};
    const answered = new Promise<void>((resolve) => (release = resolve));
    const { queryClient, deps, cached, log } = setup(
      {
        request: async <T>(path: string, init?: RequestInit) => {
          log.calls.push(`${init?.method} ${path} ${String(init?.body)}`);
          await answered;
          return {} as T;
        },
      },
      [task],
    );
    const target = id === 10 ? task : OPEN_SUB;
    const done = setSharedDropped(queryClient, deps, target, isDropped);
    await new Promise((resolve) => setTimeout(resolve, 0));
    const shown = cached()?.shared[0] as Todo;
    const dropped = Object.fromEntries(
      [shown, ...(shown.subtasks ?? [])].map((todo) => [todo.id, !!todo.is_dropped]),
    );
    expect(dropped).toMatchObject(expected);
    expect(log.calls).toEqual([`PATCH /todos/shared/${id} {"is_dropped":${isDropped}}`]);
    release();
    expect(await done).toBe(true);
  });

  it("keeps the progress of a parent whose subtask is dropped in step", async () => {
    const { queryClient, deps, cached } = setup();
    await setSharedDropped(queryClient, deps, OPEN_SUB, true);
    expect(cached()?.shared[0]?.subtask_progress).toEqual({ completed: 1, total: 1 });
  });

  it("puts the list back and says so when the service refuses", async () => {
    const { queryClient, deps, list, log, cached } = setup({ request: refuse });
    expect(await setSharedDropped(queryClient, deps, TASK, true)).toBe(false);
    expect(cached()).toEqual(list);
    expect(log.errors).toEqual(["Failed to update todo"]);
  });
});

describe("editing a shared task", () => {
  it("shows the patch at once, hashtags and mentions shaped with the names known or none", async () => {
    const { queryClient, deps, log, cached, invalidated } = setup();
    const patch = {
      title: "Paint the fence #home #garden #new @Ben @Cat",
      hashtags: ["home", "garden", "new"],
      mentions: [2, 3, 4],
    };
    expect(await updateSharedFields(queryClient, deps, TASK, patch)).toBe(true);
    const shown = cached()?.shared[0];
    expect(shown?.title).toBe(patch.title);
    expect(shown?.hashtags).toEqual([
      { name: "home", color: "#16a34a" },
      { name: "garden", color: "#2563eb" },
      { name: "new", color: "" },
    ]);
    expect(shown?.mentions).toEqual([
      { id: 2, display_name: "Ben" },
      { id: 3, display_name: "Cat" },
      { id: 4, display_name: "" },
    ]);
    expect(log.calls).toEqual([`PATCH /todos/shared/10 ${JSON.stringify(patch)}`]);
    expect(invalidated()).toBe(true);
  });

  it("changes a subtask inside its parent", async () => {
    const { queryClient, deps, cached } = setup();
    await updateSharedFields(queryClient, deps, OPEN_SUB, { title: "Buy blue paint" });
    expect(cached()?.shared[0]?.subtasks?.map((s) => s.title)).toEqual(["Buy blue paint", "Sand"]);
  });

  it("names the people the change could not share with", async () => {
    const { queryClient, deps, log } = setup({
      request: async <T>() => ({ todo: {}, failed_shares: ["Dan"] }) as T,
    });
    await updateSharedFields(queryClient, deps, TASK, { title: "x" });
    expect(log.failedShares).toEqual([["Dan"]]);
  });

  it("puts the list back with its own message when the service refuses", async () => {
    const { queryClient, deps, list, log, cached } = setup({ request: refuse });
    expect(await updateSharedFields(queryClient, deps, TASK, { title: "x" })).toBe(false);
    expect(cached()).toEqual(list);
    expect(log.errors).toEqual(["Failed to update shared todo"]);
  });
});

describe("completing and adding subtasks wait for the service", () => {
  it("completing changes nothing until the shared list is read again", async () => {
    const { queryClient, deps, list, log, cached, invalidated } = setup();
    expect(await setSharedCompleted(queryClient, deps, TASK, true)).toBe(true);
    expect(cached()).toEqual(list);
    expect(log.calls).toEqual(['PATCH /todos/shared/10 {"is_completed":true}']);
    expect(invalidated()).toBe(true);
  });

  it("a subtask is sent with its trimmed title; an empty one is not sent", async () => {
    const { queryClient, deps, log } = setup();
    expect(await createSharedSubtask(queryClient, deps, TASK, "  Rinse brushes ")).toBe(true);
    expect(await createSharedSubtask(queryClient, deps, TASK, "   ")).toBe(false);
    expect(log.calls).toEqual(['POST /todos/shared/10/subtasks {"title":"Rinse brushes"}']);
  });

  it("a refused subtask is reported, so the typed title can be kept", async () => {
    const { queryClient, deps, log } = setup({ request: refuse });
    expect(await createSharedSubtask(queryClient, deps, TASK, "Rinse")).toBe(false);
    expect(log.errors).toEqual(["Failed to create subtask"]);
  });
});

it("every shared operation needs a connection: offline nothing is sent or shown", async () => {
  const { queryClient, deps, list, log, cached } = setup({ online: () => false });
  const results = await Promise.all([
    setSharedCompleted(queryClient, deps, TASK, true),
    setSharedDropped(queryClient, deps, TASK, true),
    updateSharedFields(queryClient, deps, TASK, { title: "x" }),
    createSharedSubtask(queryClient, deps, TASK, "Rinse"),
  ]);
  expect(results).toEqual([false, false, false, false]);
  expect(log.calls).toEqual([]);
  expect(cached()).toEqual(list);
  expect(log.errors).toHaveLength(4);
});

describe("the shared list's answer", () => {
  it("keeps records with ids, decrypted, and themes with ids", async () => {
    const answer = {
      shared: [{ id: 1, title: "token" }, { title: "no id" }, null],
      themes: [{ id: 5, name: "Sea" }, { name: "no id" }],
    };
    const list = await sharedListOf(answer, async (todo) => ({ ...todo, title: "plain" }));
    expect(list).toEqual({ shared: [{ id: 1, title: "plain" }], themes: [{ id: 5, name: "Sea" }] });
    expect(await sharedListOf("not json", async (todo) => todo)).toEqual({
      shared: [],
      themes: [],
    });
  });

  it("adds the themes the user does not have to theirs", () => {
    const own = [{ id: 1, name: "Mine" }];
    const shared = [
      { id: 1, name: "Theirs, same id" },
      { id: 2, name: "New" },
      { id: 2, name: "New again" },
    ];
    expect(withSharedThemes(own, shared).map((theme) => theme.name)).toEqual(["Mine", "New"]);
  });
});
