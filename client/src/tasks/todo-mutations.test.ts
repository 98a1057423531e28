import { QueryClient } from "@tanstack/react-query";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { decryptField, encryptField } from "../offline/encryption";
import {
  createTodoInList,
  setCompletedInList,
  TODOS_KEY,
  type TodoMutationDeps,
} from "./todo-mutations";
import type { Todo, TodoLists } from "@quorvel/domain";
import type { JsonObject, RecordInput } from "../offline";

const SALT = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
const UNLOCKED = { key: "river stone", salt: SALT };
const EXISTING: Todo = {
  id: 11,
  client_id: "c-11",
  title: "Existing",
  is_completed: false,
  is_dropped: false,
  created_at: "2026-01-01T08:00:00Z",
  position: 0,
};

function setup(overrides: Partial<TodoMutationDeps> = {}) {
  const queryClient = new QueryClient();
  const lists: TodoLists = { active: [EXISTING], completed: [] };
  queryClient.setQueryData(TODOS_KEY, lists);
  const calls = {
    creates: [] as RecordInput<Todo>[],
    updates: [] as JsonObject[],
    shownMeanwhile: [] as unknown[],
  };
  const errors: string[] = [];
  const deps: TodoMutationDeps = {
    createTodo: async (_userId, input, identity) => {
      calls.creates.push(input);
      calls.shownMeanwhile.push(queryClient.getQueryData<TodoLists>(TODOS_KEY)?.active[0]?.title);
      return {
        todo: {
          ...input,
          title: String(input.title),
          hashtags: [],
          mentions: [],
          id: identity.localId,
          client_id: identity.clientId,
          syncStatus: "pending",
        },
      };
    },
    updateTodo: async (_userId, id, patch) => {
      calls.updates.push(patch);
      return { todo: { ...EXISTING, id, ...patch } };
    },
    newIdentity: () => ({ clientId: "c-new", localId: -3 }),
    encrypt: encryptField,
    toastError: (message) => errors.push(message),
    toastSuccess: () => undefined,
    createdMessage: "Todo created",
    ...overrides,
  };
  const cached = () => queryClient.getQueryData<TodoLists>(TODOS_KEY);
  return { queryClient, deps, lists, calls, errors, cached };
}

beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => undefined);
});

describe("creating a task over the cached list", () => {
  it("shows the typed title at once and keeps it, while the store gets only the token", async () => {
    const { queryClient, deps, calls, errors, cached } = setup();
    const created = await createTodoInList(queryClient, deps, {
      userId: 4,
      text: "Surprise for Eva #birthday",
      privacy: "private",
      session: UNLOCKED,
    });
    expect(created).toBe(true);
    expect(errors).toEqual([]);
    expect(calls.shownMeanwhile).toEqual(["Surprise for Eva #birthday"]);
    const token = String(calls.creates[0]?.title);
    expect(token).not.toContain("Eva");
    expect(await decryptField(UNLOCKED.key, token, SALT)).toBe("Surprise for Eva #birthday");
    expect(cached()?.active.map((t) => [t.id, t.title])).toEqual([
      [-3, "Surprise for Eva #birthday"],
      [11, "Existing"],
    ]);
    expect(cached()?.active[0]).toMatchObject({ syncStatus: "pending", _decrypted: true });
    expect(cached()?.active[0]?.isOptimistic).toBeUndefined();
  });

  it.each([
    ["the store refuses", { userId: 4, session: UNLOCKED }, true, "Failed to create todo"],
    ["nobody is signed in", { userId: null, session: UNLOCKED }, false, "User is required"],
    [
      "the passphrase is missing",
      { userId: 4, session: { key: null, salt: null } },
      false,
      "Encryption key required to make an item private",
    ],
  ])(
    "when %s the list is put back and a toast says why",
    async (_, request, reachesStore, message) => {
      const { queryClient, deps, lists, calls, errors, cached } = setup({
        createTodo: async (_userId, input) => {
          calls.creates.push(input);
          throw new Error("QuotaExceededError");
        },
      });
      const created = await createTodoInList(queryClient, deps, {
        ...request,
        text: "Secret plan",
        privacy: "private",
      });
      expect(created).toBe(false);
      expect(errors).toEqual([message]);
      expect(cached()).toEqual(lists);
      expect(calls.creates).toHaveLength(reachesStore ? 1 : 0);
    },
  );

  it("stores and shows the parsed title and dates, with the typed hashtags and picked people", async () => {
    const { queryClient, deps, calls, cached } = setup();
    const stored: number[] = [];
    const text = "call @Ann tomorrow at 9 #Family";
    const created = await createTodoInList(queryClient, deps, {
      userId: 4,
      text,
      privacy: "normal",
      session: UNLOCKED,
      entry: {
        fields: {
          title: "call @Ann #Family",
          due_date: "2026-12-15",
          due_time: "09:00:00",
          finish_between_start: null,
          finish_between_end: null,
        },
        mentions: [7, 7],
      },
      onStored: (id) => stored.push(id),
    });
    expect(created).toBe(true);
    expect(calls.shownMeanwhile).toEqual(["call @Ann #Family"]);
    expect(calls.creates[0]).toMatchObject({
      title: "call @Ann #Family",
      hashtags: ["family"],
      due_date: "2026-12-15",
      due_time: "09:00:00",
      mentions: [7],
    });
    expect(cached()?.active[0]).toMatchObject({
      title: "call @Ann #Family",
      due_date: "2026-12-15",
    });
    expect(stored).toEqual([-3]);
  });

  it("gives a private task no mentions, and tells no id when the create fails", async () => {
    const stored: number[] = [];
    const { queryClient, deps, calls } = setup();
    await createTodoInList(queryClient, deps, {
      userId: 4,
      text: "Gift for @Ann",
      privacy: "private",
      session: UNLOCKED,
      entry: { mentions: [7] },
    });
    expect(calls.creates[0]?.mentions).toEqual([]);
    const failing = setup({ createTodo: () => Promise.reject(new Error("QuotaExceededError")) });
    await createTodoInList(failing.queryClient, failing.deps, {
      userId: 4,
      text: "x",
      privacy: "normal",
      session: UNLOCKED,
      onStored: (id) => stored.push(id),
    });
    expect(stored).toEqual([]);
  });
});

describe("ticking a task over the cached list", () => {
  it("records completion with its time and shows it done", async () => {
    const { queryClient, deps, calls, cached } = setup();
    expect(
      await setCompletedInList(queryClient, deps, { userId: 4, todo: EXISTING, isCompleted: true }),
    ).toBe(true);
    const [patch] = calls.updates;
    expect(patch).toEqual({ is_completed: true, completed_at: expect.any(String) });
    expect(cached()?.active[0]).toMatchObject({
      is_completed: true,
      completed_at: patch?.completed_at,
    });
    expect(cached()?.completed.map((t) => t.id)).toEqual([11]);
  });

  it("puts the open task back when the store refuses", async () => {
    const { queryClient, deps, lists, errors, cached } = setup({
      updateTodo: async () => {
        throw new Error("Todo not found");
      },
    });
    expect(
      await setCompletedInList(queryClient, deps, { userId: 4, todo: EXISTING, isCompleted: true }),
    ).toBe(false);
    expect(errors).toEqual(["Failed to update todo"]);
    expect(cached()).toEqual(lists);
  });
});
