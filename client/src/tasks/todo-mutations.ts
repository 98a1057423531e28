// Creating and completing tasks over the cached list ["todos"]: the change shows at once, the local
// store (with its outbox) records it, and a refusal puts the previous list back with a short toast.

import type { QueryClient } from "@tanstack/react-query";
import type { JsonObject, LocalIdentity, RecordInput } from "../offline";
import {
  buildCreateInput,
  ENCRYPTION_REQUIRED,
  optimisticCard,
  type EncryptText,
  type ParsedEntryInput,
  type SessionKey,
} from "./create-input";
import { withCompletion, withCreated, withStored } from "./list-updates";
import { applyOptimistic, invalidate } from "./list-cache";
import { TODOS_KEY } from "./query-keys";
import type { Privacy, Todo, TodoLists } from "@quorvel/domain";

export { TODOS_KEY } from "./query-keys";
export const USER_REQUIRED = "User is required";
export const CREATE_FAILED = "Failed to create todo";
export const UPDATE_FAILED = "Failed to update todo";

const AFTER_CREATE = [["todos"], ["hashtags-all"], ["hashtag-stats"], ["goals"], ["reports"]];
const AFTER_COMPLETION = [
  ["todos"],
  ["todos", "completed"],
  ["hashtag-stats"],
  ["goals"],
  ["reports"],
];

/** What the mutations work with: the local store's operations and the toasts. */
export interface TodoMutationDeps {
  createTodo: (
    userId: number,
    input: RecordInput<Todo>,
    identity: LocalIdentity,
  ) => Promise<{ todo: Todo }>;
  updateTodo: (userId: number, id: number, patch: JsonObject) => Promise<{ todo: Todo }>;
  newIdentity: () => LocalIdentity;
  encrypt: EncryptText;
  toastError: (message: string) => void;
  toastSuccess: (message: string) => void;
  createdMessage: string;
}

/** Resolves true when the task is stored; on failure the list is as before and a toast says so. */
export async function createTodoInList(
  queryClient: QueryClient,
  deps: TodoMutationDeps,
  request: {
    userId: number | null | undefined;
    text: string;
    privacy: Privacy;
    session: SessionKey;
    /** The parsed title and dates and the picked people; without them the text is the title. */
    entry?: ParsedEntryInput;
    /** Told the stored task's id, e.g. to owe it a date parse. */
    onStored?: (id: number) => void;
  },
): Promise<boolean> {
  const { userId, text, privacy, session, entry, onStored } = request;
  let previous: TodoLists | undefined;
  let applied = false;
  let storedId: number | undefined;
  try {
    if (typeof userId !== "number") throw new Error(USER_REQUIRED);
    const input = await buildCreateInput(text, privacy, session, deps.encrypt, entry);
    const plainTitle = entry?.fields?.title.trim() || text.trim();
    const identity = deps.newIdentity();
    const card = optimisticCard(input, plainTitle, identity, userId, new Date().toISOString());
    previous = await applyOptimistic(queryClient, (lists) => withCreated(lists, card));
    applied = true;
    const { todo } = await deps.createTodo(userId, input, identity);
    // The store keeps the token; the screen keeps showing what the user typed.
    const shown: Todo =
      privacy === "private" ? { ...todo, title: plainTitle, _decrypted: true } : todo;
    queryClient.setQueryData<TodoLists>(TODOS_KEY, (lists) => lists && withStored(lists, shown));
    if (typeof todo.id === "number") storedId = todo.id;
  } catch (error) {
    console.error("Creating a task failed", error);
    if (applied) queryClient.setQueryData(TODOS_KEY, previous);
    const message = error instanceof Error ? error.message : "";
    deps.toastError(
      message === ENCRYPTION_REQUIRED || message === USER_REQUIRED ? message : CREATE_FAILED,
    );
    return false;
  }
  if (storedId !== undefined) onStored?.(storedId);
  deps.toastSuccess(deps.createdMessage);
  invalidate(queryClient, AFTER_CREATE);
  return true;
}

/** Ticks or unticks a task; on failure the list is as before and a toast says so. */
export async function setCompletedInList(
  queryClient: QueryClient,
  deps: TodoMutationDeps,
  request: { userId: number | null | undefined; todo: Todo; isCompleted: boolean },
): Promise<boolean> {
  const { userId, todo, isCompleted } = request;
  if (typeof userId !== "number") {
    deps.toastError(USER_REQUIRED);
    return false;
  }
  const now = new Date().toISOString();
  const previous = await applyOptimistic(queryClient, (lists) =>
    withCompletion(lists, todo.id, isCompleted, now),
  );
  try {
    await deps.updateTodo(userId, todo.id, {
      is_completed: isCompleted,
      completed_at: isCompleted ? now : null,
    });
  } catch (error) {
    console.error("Updating a task failed", error);
    queryClient.setQueryData(TODOS_KEY, previous);
    deps.toastError(UPDATE_FAILED);
    return false;
  }
  invalidate(queryClient, AFTER_COMPLETION);
  return true;
}
