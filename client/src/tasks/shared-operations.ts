// What the user does to a task someone shared with them. Each goes straight to the service (the
// shared list is the service's, not the local store's) and so needs a connection; afterwards the
// shared list is read again. Dropping and editing show their change at once over the cached
// shared list and put it back when the service refuses; completing and adding a subtask wait for
// the service's answer.

import { subtaskProgress, type Hashtag, type Mention, type Todo } from "@quorvel/domain";
import type { QueryClient } from "@tanstack/react-query";
import { withSubtasksDropped } from "./list-drop";
import type { KnownNames } from "./list-fields";
import { invalidate } from "./list-cache";
import { SHARED_TODOS_KEY } from "./query-keys";
import { EMPTY_SHARED_LIST, type SharedList } from "./shared-list";
import type { Translate } from "./task-operations";

export interface SharedOperationDeps {
  request: <T>(path: string, init?: RequestInit) => Promise<T>;
  /** Whether the device reports a network. */
  online: () => boolean;
  knownNames: () => KnownNames;
  /** Names the people a change could not share the task with (the owner's sharing toast). */
  failedShares: (names: string[]) => void;
  toastError: (message: string) => void;
  t: Translate;
}

const AFTER = [SHARED_TODOS_KEY];

/** Changes the task or subtask with this id wherever the shared list holds it. */
function withShared(list: SharedList, id: number, change: (todo: Todo) => Todo): SharedList {
  const shared = list.shared.map((task) => {
    if (task.id === id) return change(task);
    if (!task.subtasks?.some((subtask) => subtask.id === id)) return task;
    const subtasks = task.subtasks.map((subtask) =>
      subtask.id === id ? change(subtask) : subtask,
    );
    return { ...task, subtasks, subtask_progress: subtaskProgress(subtasks) };
  });
  return { ...list, shared };
}

const nameOf = (value: unknown): string | null => {
  if (typeof value === "string") return value.replace(/^#/, "");
  const name = (value as Partial<Hashtag> | null)?.name;
  return typeof name === "string" ? name : null;
};

const idOf = (value: unknown): number | null => {
  const id = typeof value === "number" ? value : (value as Partial<Mention> | null)?.id;
  return typeof id === "number" ? id : null;
};

/**
 * The shared task with the patch's fields as its card shows them until the service answers:
 * hashtag names take the colour known for them (the task's own or the user's lists) or none, and
 * mentioned ids the name known for them or none.
 */
export function sharedPatched(todo: Todo, patch: Record<string, unknown>, known: KnownNames): Todo {
  const next: Todo = { ...todo, ...patch, id: todo.id };
  if (Array.isArray(patch.hashtags)) {
    const colors = new Map(known.hashtagColors);
    for (const tag of todo.hashtags ?? []) colors.set(tag.name.toLowerCase(), tag.color);
    next.hashtags = patch.hashtags.flatMap((value: unknown): Hashtag[] => {
      const name = nameOf(value);
      return name ? [{ name, color: colors.get(name.toLowerCase()) ?? "" }] : [];
    });
  }
  if (Array.isArray(patch.mentions)) {
    const names = new Map(known.displayNames);
    for (const mention of todo.mentions ?? []) names.set(mention.id, mention.display_name);
    next.mentions = patch.mentions.flatMap((value: unknown): Mention[] => {
      const id = idOf(value);
      return id === null ? [] : [{ id, display_name: names.get(id) ?? "" }];
    });
  }
  return next;
}

/** A task (with its open or dropped subtasks, as for own tasks) or a subtask dropped or back. */
export function withSharedDropped(
  list: SharedList,
  id: number,
  isDropped: boolean,
  now: string,
): SharedList {
  return withShared(list, id, (todo) =>
    withSubtasksDropped(
      { ...todo, is_dropped: isDropped, dropped_at: isDropped ? now : null },
      isDropped,
      now,
    ),
  );
}

/** Cancels reads of the shared list, shows the change and returns the list to put back. */
async function showAtOnce(
  queryClient: QueryClient,
  change: (list: SharedList) => SharedList,
): Promise<SharedList | undefined> {
  await queryClient.cancelQueries({ queryKey: SHARED_TODOS_KEY, exact: true });
  const previous = queryClient.getQueryData<SharedList>(SHARED_TODOS_KEY);
  queryClient.setQueryData<SharedList>(SHARED_TODOS_KEY, change(previous ?? EMPTY_SHARED_LIST));
  return previous;
}

function putBack(queryClient: QueryClient, previous: SharedList | undefined) {
  queryClient.setQueryData(SHARED_TODOS_KEY, previous);
}

function needConnection(deps: SharedOperationDeps): boolean {
  if (deps.online()) return true;
  deps.toastError(
    deps.t("tasks.shared.offline", "Shared todos can be changed when you are back online."),
  );
  return false;
}

const patchRequest = (patch: Record<string, unknown>): RequestInit => ({
  method: "PATCH",
  body: JSON.stringify(patch),
});

/** Completes or re-opens a shared task or subtask; the list shows it once the service has it. */
export async function setSharedCompleted(
  queryClient: QueryClient,
  deps: SharedOperationDeps,
  todo: Todo,
  isCompleted: boolean,
): Promise<boolean> {
  if (!needConnection(deps)) return false;
  try {
    await deps.request(`/todos/shared/${todo.id}`, patchRequest({ is_completed: isCompleted }));
  } catch (error) {
    console.error("Completing a shared task failed", error);
    invalidate(queryClient, AFTER);
    return false;
  }
  invalidate(queryClient, AFTER);
  return true;
}

/** Drops ("Won't do") or restores a shared task or subtask. */
export async function setSharedDropped(
  queryClient: QueryClient,
  deps: SharedOperationDeps,
  todo: Todo,
  isDropped: boolean,
): Promise<boolean> {
  if (!needConnection(deps)) return false;
  const now = new Date().toISOString();
  const previous = await showAtOnce(queryClient, (list) =>
    withSharedDropped(list, todo.id, isDropped, now),
  );
  try {
    await deps.request(`/todos/shared/${todo.id}`, patchRequest({ is_dropped: isDropped }));
  } catch (error) {
    console.error("Dropping a shared task failed", error);
    putBack(queryClient, previous);
    deps.toastError(deps.t("tasks.updateFailed", "Failed to update todo"));
    return false;
  }
  invalidate(queryClient, AFTER);
  return true;
}

/** Changes fields of a shared task or subtask (a save of its details, a pin, a move). */
export async function updateSharedFields(
  queryClient: QueryClient,
  deps: SharedOperationDeps,
  todo: Todo,
  patch: Record<string, unknown>,
): Promise<boolean> {
  if (!needConnection(deps)) return false;
  const known = deps.knownNames();
  const previous = await showAtOnce(queryClient, (list) =>
    withShared(list, todo.id, (current) => sharedPatched(current, patch, known)),
  );
  let answer: { failed_shares?: unknown } | null;
  try {
    answer = await deps.request(`/todos/shared/${todo.id}`, patchRequest(patch));
  } catch (error) {
    console.error("Updating a shared task failed", error);
    putBack(queryClient, previous);
    deps.toastError(deps.t("tasks.shared.updateFailed", "Failed to update shared todo"));
    return false;
  }
  const failed = answer?.failed_shares;
  if (Array.isArray(failed) && failed.length > 0) deps.failedShares(failed.map(String));
  invalidate(queryClient, AFTER);
  return true;
}

/** Adds a subtask to a shared task; it belongs to the task's owner. */
export async function createSharedSubtask(
  queryClient: QueryClient,
  deps: SharedOperationDeps,
  parent: Todo,
  title: string,
): Promise<boolean> {
  const text = title.trim();
  if (text === "" || !needConnection(deps)) return false;
  try {
    await deps.request(`/todos/shared/${parent.id}/subtasks`, {
      method: "POST",
      body: JSON.stringify({ title: text }),
    });
  } catch (error) {
    console.error("Adding a subtask to a shared task failed", error);
    deps.toastError(deps.t("tasks.shared.subtaskFailed", "Failed to create subtask"));
    return false;
  }
  invalidate(queryClient, AFTER);
  return true;
}
