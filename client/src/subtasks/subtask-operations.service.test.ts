// Subtask create and reorder against the real stand-in service: the local store catches up after
// each, the client's title limit is the service's own, and a private parent's subtask reaches the
// service only as a token.

import type { Todo, TodoLists } from "@quorvel/domain";
import { QueryClient } from "@tanstack/react-query";
import { beforeEach, describe, expect, inject, it } from "vitest";
import { createDevice, registerAccount, type Account } from "../../test/offline-device";
import { ApiError } from "../lib/api/api-error";
import { encryptField } from "../offline/encryption/fernet";
import { bootstrapOfflineCache } from "../offline/pull";
import { readOfflineTodoLists } from "../offline/reads";
import { createOfflineTodo } from "../offline/repository";
import { pushAndPull } from "../offline/sync-pass";
import { createSubtask, reorderSubtasks, type SubtaskOperationDeps } from "./subtask-operations";
import { MAX_SUBTASK_TITLE_LENGTH } from "./subtask-title";

const ORIGIN = inject("serviceOrigin");
const SALT = "1234567890abcdef1234567890abcdef";
let account: Account;
let errors: string[];
let deps: SubtaskOperationDeps;

beforeEach(async () => {
  account = await registerAccount(ORIGIN);
  createDevice(account).use();
  await bootstrapOfflineCache(account.user);
  errors = [];
  deps = {
    request: (path, init) => account.request(path, init),
    encrypt: encryptField,
    syncPass: pushAndPull,
    online: () => true,
    toastError: (message) => errors.push(message),
    toastInfo: (message) => errors.push(message),
    t: (_key, english, values) =>
      english.replace(/\{\{(\w+)\}\}/g, (_, name: string) => String(values?.[name])),
  };
});

/** A stored parent, and a query cache holding the store's lists as the home screen reads them. */
async function parentOnService(fields: Record<string, unknown> = {}) {
  const { todo } = await createOfflineTodo(account.userId, { title: "Move house", ...fields });
  await pushAndPull(account.userId);
  const queryClient = new QueryClient();
  const lists = await readOfflineTodoLists(account.userId);
  queryClient.setQueryData<TodoLists>(["todos"], lists);
  const parent = lists.active.find((t) => t.client_id === todo.client_id) as Todo;
  return { queryClient, parent };
}

async function storedSubtasks(parentId: number) {
  const lists = await readOfflineTodoLists(account.userId);
  return lists.active.find((t) => t.id === parentId)?.subtasks ?? [];
}

describe("subtasks on the service", () => {
  it("are created and reordered, and the local store follows", async () => {
    const { queryClient, parent } = await parentOnService();
    const create = (text: string) =>
      createSubtask(queryClient, deps, {
        userId: account.userId,
        parent,
        text,
        session: { key: null, salt: null },
      });
    expect(await create("Pack #books")).toBe(true);
    expect(await create("Call movers")).toBe(true);
    const stored = await storedSubtasks(parent.id);
    expect(stored.map((s) => s.title)).toEqual(["Pack #books", "Call movers"]);
    expect(stored[0]?.hashtags?.map((h) => h.name)).toEqual(["books"]);

    const ids = stored.map((s) => s.id).reverse();
    expect(
      await reorderSubtasks(queryClient, deps, {
        userId: account.userId,
        parentId: parent.id,
        subtaskIds: ids,
      }),
    ).toBe(true);
    expect((await storedSubtasks(parent.id)).map((s) => s.title)).toEqual([
      "Call movers",
      "Pack #books",
    ]);
    expect(errors).toEqual([]);
  });

  it("take a title of the longest length the service takes, and refuse one longer", async () => {
    const { queryClient, parent } = await parentOnService();
    const longest = "x".repeat(MAX_SUBTASK_TITLE_LENGTH);
    expect(
      await createSubtask(queryClient, deps, {
        userId: account.userId,
        parent,
        text: longest,
        session: { key: null, salt: null },
      }),
    ).toBe(true);
    // The service draws the line at the same place: one more is its 422.
    const refused = await account
      .request(`/todos/${parent.id}/subtasks`, {
        method: "POST",
        body: JSON.stringify({ title: `${longest}x` }),
      })
      .catch((error: unknown) => error);
    expect(refused).toBeInstanceOf(ApiError);
    expect((refused as ApiError).status).toBe(422);
    expect(
      await createSubtask(queryClient, deps, {
        userId: account.userId,
        parent,
        text: "y".repeat(5000),
        session: { key: null, salt: null },
      }),
    ).toBe(false);
    expect(errors).toEqual(["A subtask title can be at most 1000 characters long"]);
    expect(await storedSubtasks(parent.id)).toHaveLength(1);
  });

  it("of a private parent reach the service only as tokens", async () => {
    const token = await encryptField("my words", "Move house", SALT);
    const { queryClient, parent } = await parentOnService({ title: token, privacy: "private" });
    expect(
      await createSubtask(queryClient, deps, {
        userId: account.userId,
        parent,
        text: "Hide the spare key",
        session: { key: "my words", salt: SALT },
      }),
    ).toBe(true);
    const bootstrap = await account.request<{ todos: Todo[] }>("/sync/bootstrap");
    const onService = bootstrap.todos.find((t) => t.parent_todo_id === parent.id);
    expect(onService?.privacy).toBe("private");
    expect(onService?.title).not.toContain("spare key");
    expect(JSON.stringify(bootstrap)).not.toContain("spare key");
    // The card keeps showing the readable title.
    const cached = queryClient.getQueryData<TodoLists>(["todos"]);
    const shown = cached?.active.find((t) => t.id === parent.id)?.subtasks?.at(-1);
    expect(shown?.title).toBe("Hide the spare key");
  });
});
