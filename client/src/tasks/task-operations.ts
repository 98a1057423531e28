// The task operations beyond creating and ticking: dropping, editing fields, deleting, reordering
// and the three operations on recurring tasks. Each shows its change at once over the cached list
// ["todos"], puts the previous list back when the store or the service refuses, and says so in a
// short toast. Dropping, editing and deleting go through the local store and its outbox; the
// reorder and the recurring operations need the service.

import type { QueryClient } from "@tanstack/react-query";
import { EMPTY_TODO_LISTS, type Todo, type TodoLists } from "@quorvel/domain";
import { applyOptimistic, invalidate } from "./list-cache";
import { withDropped } from "./list-drop";
import { withFields, type KnownNames } from "./list-fields";
import { withCompletedInstance, withInstanceRemoved, withOccurrenceDone } from "./list-recurring";
import { withOrder } from "./list-reorder";
import { TODOS_KEY } from "./query-keys";
import { USER_REQUIRED } from "./todo-mutations";

/** A text of the interface: translation key and English default. */
export type Translate = (key: string, english: string, values?: Record<string, unknown>) => string;

export interface TaskOperationDeps {
  updateTodo: (userId: number, id: number, patch: Record<string, unknown>) => Promise<unknown>;
  deleteTodo: (userId: number, id: number) => Promise<unknown>;
  /** Removes a task and its subtasks from the local store without queueing anything. */
  purgeTodo: (userId: number, id: number) => Promise<void>;
  /** Push then pull, so the store catches up with what the service did. */
  syncPass: (userId: number) => Promise<void>;
  request: <T>(path: string, init?: RequestInit) => Promise<T>;
  decryptLists: (lists: TodoLists) => Promise<TodoLists>;
  decryptTodo: (todo: Todo) => Promise<Todo>;
  knownNames: () => KnownNames;
  toastError: (message: string) => void;
  toastSuccess: (message: string) => void;
  t: Translate;
}

const AFTER_FINISH = [["todos"], ["todos", "completed"], ["hashtag-stats"], ["goals"], ["reports"]];
const AFTER_RECURRING = [["todos", "completed"], ["hashtag-stats"], ["goals"], ["reports"]];

function putBack(queryClient: QueryClient, previous: TodoLists | undefined) {
  queryClient.setQueryData(TODOS_KEY, previous);
}

function needUser(userId: number | null | undefined, deps: TaskOperationDeps): userId is number {
  if (typeof userId === "number") return true;
  deps.toastError(deps.t("tasks.userRequired", USER_REQUIRED));
  return false;
}

/** Drops ("Won't do") or restores a task. */
export async function setDropped(
  queryClient: QueryClient,
  deps: TaskOperationDeps,
  userId: number | null | undefined,
  todo: Todo,
  isDropped: boolean,
): Promise<boolean> {
  if (!needUser(userId, deps)) return false;
  const now = new Date().toISOString();
  const previous = await applyOptimistic(queryClient, (lists) =>
    withDropped(lists, todo.id, isDropped, now),
  );
  try {
    await deps.updateTodo(userId, todo.id, { is_dropped: isDropped });
  } catch (error) {
    console.error("Dropping a task failed", error);
    putBack(queryClient, previous);
    deps.toastError(deps.t("tasks.updateFailed", "Failed to update todo"));
    return false;
  }
  invalidate(queryClient, AFTER_FINISH);
  return true;
}

/** Changes fields of a task or subtask (already prepared for its privacy by the caller). */
export async function updateFields(
  queryClient: QueryClient,
  deps: TaskOperationDeps,
  userId: number | null | undefined,
  id: number,
  patch: Record<string, unknown>,
): Promise<boolean> {
  if (!needUser(userId, deps)) return false;
  const previous = await applyOptimistic(queryClient, (lists) =>
    withFields(lists, id, patch, deps.knownNames()),
  );
  try {
    await deps.updateTodo(userId, id, patch);
  } catch (error) {
    console.error("Updating a task failed", error);
    putBack(queryClient, previous);
    deps.toastError(deps.t("tasks.updateFailed", "Failed to update todo"));
    return false;
  }
  const keys = [["todos"], ["hashtag-stats"], ["goals"], ["reports"]];
  if ("title" in patch || "hashtags" in patch) keys.push(["hashtags-all"]);
  invalidate(queryClient, keys);
  return true;
}

/** Deletes a task: a tombstone in the local store that the outbox carries to the service. */
export async function deleteTask(
  queryClient: QueryClient,
  deps: TaskOperationDeps,
  userId: number | null | undefined,
  id: number,
): Promise<boolean> {
  if (!needUser(userId, deps)) return false;
  try {
    await deps.deleteTodo(userId, id);
  } catch (error) {
    console.error("Deleting a task failed", error);
    deps.toastError(deps.t("tasks.deleteFailed", "Failed to delete todo"));
    return false;
  }
  deps.toastSuccess(deps.t("tasks.deleted", "Todo deleted"));
  invalidate(queryClient, AFTER_FINISH);
  return true;
}

/** The open tasks in the order the user dragged them into; the service answers the new list. */
export async function reorderTasks(
  queryClient: QueryClient,
  deps: TaskOperationDeps,
  userId: number | null | undefined,
  todoIds: number[],
): Promise<boolean> {
  if (!needUser(userId, deps)) return false;
  const previous = await applyOptimistic(queryClient, (lists) => withOrder(lists, todoIds));
  try {
    const answer = await deps.request<TodoLists>("/todos/reorder", {
      method: "PATCH",
      body: JSON.stringify({ todo_ids: todoIds }),
    });
    if (Array.isArray(answer?.active) && Array.isArray(answer?.completed)) {
      queryClient.setQueryData(TODOS_KEY, await deps.decryptLists(answer));
    }
  } catch (error) {
    console.error("Reordering tasks failed", error);
    putBack(queryClient, previous);
    deps.toastError(deps.t("tasks.reorderFailed", "Failed to reorder todos"));
    return false;
  }
  await deps.syncPass(userId).catch((error: unknown) => console.warn("Sync after reorder", error));
  invalidate(queryClient, [["shared-todos"]]);
  return true;
}

/**
 * A sync pass after a change the service made: once it is stored, the list is read again from the
 * store (a read that raced the change may have put the old rows back over the optimistic ones).
 * Without it the optimistic list stays until the next run.
 */
async function catchUp(deps: TaskOperationDeps, userId: number, what: string): Promise<boolean> {
  try {
    await deps.syncPass(userId);
    return true;
  } catch (error) {
    console.warn(what, error);
    return false;
  }
}

/** Completes (or, when `dismiss`, skips) a recurring task's occurrence on the given local day. */
export async function finishOccurrence(
  queryClient: QueryClient,
  deps: TaskOperationDeps,
  request: {
    userId: number | null | undefined;
    template: Todo;
    localDate: string;
    dismiss?: boolean;
  },
): Promise<boolean> {
  const { userId, template, localDate, dismiss = false } = request;
  if (!needUser(userId, deps)) return false;
  const show = (lists: TodoLists) => withOccurrenceDone(lists, template.id, localDate);
  const previous = await applyOptimistic(queryClient, show);
  try {
    const action = dismiss ? "dismiss-recurring" : "complete-recurring";
    const answer = await deps.request<{ completed_instance?: Todo } | null>(
      `/todos/${template.id}/${action}`,
      { method: "POST", body: JSON.stringify({ local_date: localDate }) },
    );
    const instance = answer?.completed_instance;
    const shown =
      instance && typeof instance.id === "number" ? await deps.decryptTodo(instance) : null;
    queryClient.setQueryData<TodoLists>(TODOS_KEY, (lists) => {
      const next = show(lists ?? EMPTY_TODO_LISTS);
      return shown ? withCompletedInstance(next, shown) : next;
    });
  } catch (error) {
    console.error("Finishing a recurring task failed", error);
    putBack(queryClient, previous);
    deps.toastError(
      dismiss
        ? deps.t("tasks.dismissRecurringFailed", "Failed to dismiss recurring todo")
        : deps.t("tasks.completeRecurringFailed", "Failed to complete recurring todo"),
    );
    return false;
  }
  const caughtUp = await catchUp(deps, userId, "Sync after recurring");
  invalidate(queryClient, [...(caughtUp ? [TODOS_KEY] : []), ...(dismiss ? [] : AFTER_RECURRING)]);
  return true;
}

const isNotFound = (error: unknown) =>
  typeof (error as { status?: unknown } | null)?.status === "number" &&
  (error as { status: number }).status === 404;

/** Un-completes a recurring task's occurrence by deleting its completed instance. */
export async function deleteInstance(
  queryClient: QueryClient,
  deps: TaskOperationDeps,
  userId: number | null | undefined,
  instance: Todo,
): Promise<boolean> {
  if (!needUser(userId, deps)) return false;
  const previous = await applyOptimistic(queryClient, (lists) =>
    withInstanceRemoved(lists, instance),
  );
  try {
    await deps.request(`/todos/${instance.id}/recurring-instance`, { method: "DELETE" });
  } catch (error) {
    // Gone already (another device deleted it): what the user wanted has happened.
    if (!isNotFound(error)) {
      console.error("Deleting a recurring instance failed", error);
      putBack(queryClient, previous);
      deps.toastError(deps.t("tasks.deleteInstanceFailed", "Failed to delete recurring instance"));
      return false;
    }
  }
  await deps.purgeTodo(userId, instance.id);
  const caughtUp = await catchUp(deps, userId, "Sync after un-complete");
  invalidate(queryClient, [...(caughtUp ? [TODOS_KEY] : []), ...AFTER_RECURRING]);
  return true;
}
