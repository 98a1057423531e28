// Creating and reordering the subtasks of an own task. Both go to the service directly (they need a
// connection), show their change at once in the cached list ["todos"], and take back only their own
// change when the service refuses, so a second change made meanwhile survives. After a success a
// sync pass brings the service's new records into the local store.

import type { QueryClient } from "@tanstack/react-query";
import type { Todo, TodoLists } from "@quorvel/domain";
import { PRIVATE_KEY_REQUIRED } from "../offline/encryption";
import { DEFAULT_HASHTAG_COLOR } from "../offline/normalize";
import type { EncryptText, SessionKey } from "../tasks/create-input";
import { hashtagNames } from "../tasks/hashtags";
import { applyOptimistic, invalidate } from "../tasks/list-cache";
import { TODOS_KEY } from "../tasks/query-keys";
import type { Translate } from "../tasks/task-operations";
import { USER_REQUIRED } from "../tasks/todo-mutations";
import { checkSubtaskTitle, subtaskTitleError } from "./subtask-title";

export interface SubtaskOperationDeps {
  request: <T>(path: string, init?: RequestInit) => Promise<T>;
  encrypt: EncryptText;
  /** Push then pull, so the store catches up with what the service did. */
  syncPass: (userId: number) => Promise<void>;
  /** Whether the service may be reachable; these changes are refused while offline. */
  online: () => boolean;
  toastError: (message: string) => void;
  toastInfo: (message: string) => void;
  t: Translate;
}

/** Neither operation is queued: without a connection it is refused before anything is shown. */
function needConnection(deps: SubtaskOperationDeps): boolean {
  if (deps.online()) return true;
  deps.toastInfo(
    deps.t("todo.subtasksNeedConnection", "Subtasks can be added and reordered only while online"),
  );
  return false;
}

const AFTER_CREATE = [["hashtags-all"], ["hashtag-stats"], ["goals"], ["reports"]];

type ParentChange = (parent: Todo) => Todo;

/** The lists with one top-level task changed (wherever it is, open or completed). */
function withParent(lists: TodoLists, parentId: number, change: ParentChange): TodoLists {
  const apply = (list: Todo[]) => list.map((todo) => (todo.id === parentId ? change(todo) : todo));
  return { active: apply(lists.active), completed: apply(lists.completed) };
}

const subtasksOf = (parent: Todo): Todo[] =>
  Array.isArray(parent.subtasks) ? parent.subtasks : [];

function changeTotal(parent: Todo, delta: number): Todo["subtask_progress"] {
  const progress = parent.subtask_progress;
  const completed = progress?.completed ?? 0;
  const total = Math.max(0, (progress?.total ?? subtasksOf(parent).length) + delta);
  return { completed: Math.min(completed, total), total };
}

/** The next temporary id: −1, or one below the lowest placeholder already in the parent. */
export function temporaryId(parent: Todo | undefined): number {
  const ids = parent ? subtasksOf(parent).map((subtask) => subtask.id) : [];
  return Math.min(0, ...ids.filter((id) => typeof id === "number")) - 1;
}

const findParent = (lists: TodoLists | undefined, parentId: number) =>
  [...(lists?.active ?? []), ...(lists?.completed ?? [])].find((todo) => todo.id === parentId);

function placeholderFor(parent: Todo, id: number, title: string, hashtags: string[]): Todo {
  const isPrivate = parent.privacy === "private";
  return {
    id,
    user_id: parent.user_id,
    title,
    description: null,
    item_type: "todo",
    parent_todo_id: parent.id,
    is_completed: false,
    is_dropped: false,
    completed_at: null,
    created_at: new Date().toISOString(),
    privacy: isPrivate ? "private" : "normal",
    hashtags: hashtags.map((name) => ({ name, color: DEFAULT_HASHTAG_COLOR })),
    mentions: [],
    isOptimistic: true,
    ...(isPrivate ? { _decrypted: true } : {}),
  };
}

/** Adds a subtask with the trimmed text as its title; resolves true once the service stored it. */
export async function createSubtask(
  queryClient: QueryClient,
  deps: SubtaskOperationDeps,
  request: { userId: number | null | undefined; parent: Todo; text: string; session: SessionKey },
): Promise<boolean> {
  const { userId, parent, text, session } = request;
  if (typeof userId !== "number") {
    deps.toastError(deps.t("tasks.userRequired", USER_REQUIRED));
    return false;
  }
  const checked = checkSubtaskTitle(text);
  if (checked.problem) {
    const error = subtaskTitleError(checked.problem);
    deps.toastError(deps.t(error.key, error.english, error.values));
    return false;
  }
  if (!needConnection(deps)) return false;
  const { title } = checked;
  const isPrivate = parent.privacy === "private";
  // A private parent's subtask never reaches the service readable.
  if (isPrivate && (!session.key || !session.salt)) {
    deps.toastError(deps.t("todo.subtaskKeyRequired", PRIVATE_KEY_REQUIRED));
    return false;
  }
  const hashtags = hashtagNames(title);
  const parentNow = findParent(queryClient.getQueryData<TodoLists>(TODOS_KEY), parent.id);
  const id = temporaryId(parentNow ?? parent);
  const placeholder = placeholderFor(parent, id, title, hashtags);
  const isPlaceholder = (subtask: Todo) => subtask.id === id && subtask.isOptimistic === true;
  await applyOptimistic(queryClient, (lists) =>
    withParent(lists, parent.id, (todo) => ({
      ...todo,
      subtasks: [...subtasksOf(todo), placeholder],
      subtask_progress: changeTotal(todo, 1),
    })),
  );
  try {
    const sentTitle =
      isPrivate && session.key && session.salt
        ? await deps.encrypt(session.key, title, session.salt)
        : title;
    const answer = await deps.request<{ todo?: Todo } | null>(`/todos/${parent.id}/subtasks`, {
      method: "POST",
      body: JSON.stringify({ title: sentTitle, hashtags }),
    });
    const stored = answer?.todo;
    if (!stored || typeof stored.id !== "number") throw new Error("The answer holds no subtask");
    // The service keeps the token; the card keeps showing what the user typed.
    const shown: Todo = isPrivate ? { ...stored, title, _decrypted: true } : stored;
    queryClient.setQueryData<TodoLists>(
      TODOS_KEY,
      (lists) =>
        lists &&
        withParent(lists, parent.id, (todo) => ({
          ...todo,
          subtasks: subtasksOf(todo).map((subtask) => (isPlaceholder(subtask) ? shown : subtask)),
        })),
    );
  } catch (error) {
    console.error("Creating a subtask failed", error);
    queryClient.setQueryData<TodoLists>(
      TODOS_KEY,
      (lists) =>
        lists &&
        withParent(lists, parent.id, (todo) =>
          subtasksOf(todo).some(isPlaceholder)
            ? {
                ...todo,
                subtasks: subtasksOf(todo).filter((subtask) => !isPlaceholder(subtask)),
                subtask_progress: changeTotal(todo, -1),
              }
            : todo,
        ),
    );
    deps.toastError(deps.t("todo.createSubtaskFailed", "Failed to create subtask"));
    return false;
  }
  invalidate(queryClient, AFTER_CREATE);
  await catchUp(queryClient, deps, userId, "Sync after creating a subtask");
  return true;
}

/** The parent's subtasks in the order of `ids`; subtasks not named keep their order after them. */
function inOrder(subtasks: Todo[], ids: readonly number[]): Todo[] {
  const index = new Map(ids.map((id, i) => [id, i]));
  const rank = (subtask: Todo) => index.get(subtask.id) ?? ids.length;
  return [...subtasks]
    .map((subtask, i) => ({ subtask, i }))
    .sort((a, b) => rank(a.subtask) - rank(b.subtask) || a.i - b.i)
    .map(({ subtask }, position) => ({ ...subtask, subtask_position: position }));
}

/** Puts the parent's subtasks in the dragged order; resolves true once the service took it. */
export async function reorderSubtasks(
  queryClient: QueryClient,
  deps: SubtaskOperationDeps,
  request: { userId: number | null | undefined; parentId: number; subtaskIds: number[] },
): Promise<boolean> {
  const { userId, parentId, subtaskIds } = request;
  if (typeof userId !== "number") {
    deps.toastError(deps.t("tasks.userRequired", USER_REQUIRED));
    return false;
  }
  if (!needConnection(deps)) return false;
  const before = findParent(queryClient.getQueryData<TodoLists>(TODOS_KEY), parentId);
  const previousIds = before ? subtasksOf(before).map((subtask) => subtask.id) : [];
  await applyOptimistic(queryClient, (lists) =>
    withParent(lists, parentId, (todo) => ({
      ...todo,
      subtasks: inOrder(subtasksOf(todo), subtaskIds),
    })),
  );
  try {
    await deps.request(`/todos/${parentId}/subtasks/reorder`, {
      method: "PATCH",
      body: JSON.stringify({ subtask_ids: subtaskIds }),
    });
  } catch (error) {
    console.error("Reordering subtasks failed", error);
    queryClient.setQueryData<TodoLists>(
      TODOS_KEY,
      (lists) =>
        lists &&
        withParent(lists, parentId, (todo) => ({
          ...todo,
          subtasks: inOrder(subtasksOf(todo), previousIds),
        })),
    );
    deps.toastError(deps.t("todo.reorderSubtasksFailed", "Failed to reorder subtasks"));
    return false;
  }
  invalidate(queryClient, [TODOS_KEY]);
  await catchUp(queryClient, deps, userId, "Sync after reordering subtasks");
  return true;
}

/** A sync pass so the store holds what the service did; the list is then read again from it. */
async function catchUp(
  queryClient: QueryClient,
  deps: SubtaskOperationDeps,
  userId: number,
  what: string,
): Promise<void> {
  try {
    await deps.syncPass(userId);
  } catch (error) {
    console.warn(what, error);
    return;
  }
  invalidate(queryClient, [TODOS_KEY]);
}
