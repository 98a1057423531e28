// The task list ["todos"]: read from the local store for the signed-in user and decrypted with the
// session passphrase. It never asks the service; sync runs, mutations and the passphrase
// invalidate it. On a new device the first download's tasks are shown while they are written, and
// the store is read again as soon as that write has ended, committed or not.

import { useQuery, useQueryClient, type QueryClient } from "@tanstack/react-query";
import { useEffect, useRef } from "react";
import { useCurrentUser } from "../lib/auth/current-user";
import { onFirstRows, readOfflineTodoLists } from "../offline";
import { decryptTodoLists, useEncryption } from "../offline/encryption";
import { TODOS_KEY } from "./todo-mutations";
import { EMPTY_TODO_LISTS, type TodoLists } from "@quorvel/domain";

/** The user's lists from the local store, decrypted when the passphrase is at hand. */
export async function readTodoLists(
  userId: number | null,
  key: string | null,
  salt: string | null,
): Promise<TodoLists> {
  if (typeof userId !== "number") return EMPTY_TODO_LISTS;
  const lists = await readOfflineTodoLists(userId);
  return decryptTodoLists(lists, key, salt);
}

const holdsTasks = (lists: TodoLists | undefined) =>
  lists !== undefined && (lists.active.length > 0 || lists.completed.length > 0);

/**
 * Follows the first download on a new device for the user: its tasks become the list (unless the
 * list already shows tasks) until the write has ended, when the list is read from the store.
 */
export function followFirstRows(
  queryClient: QueryClient,
  userId: number | null,
  key: string | null,
  salt: string | null,
): () => void {
  let latest = 0;
  return onFirstRows((event) => {
    if (event.userId !== userId) return;
    const turn = (latest += 1);
    if (event.kind === "settled") {
      void queryClient.invalidateQueries({ queryKey: TODOS_KEY, exact: true });
      return;
    }
    void (async () => {
      await queryClient.cancelQueries({ queryKey: TODOS_KEY, exact: true });
      if (holdsTasks(queryClient.getQueryData<TodoLists>(TODOS_KEY))) return;
      const lists = await decryptTodoLists(event.lists, key, salt);
      // A later announcement (the write has ended) wins over this one.
      if (turn === latest) queryClient.setQueryData(TODOS_KEY, lists);
    })();
  });
}

export function useTodoLists() {
  const queryClient = useQueryClient();
  const userId = useCurrentUser().data?.id ?? null;
  const { key, salt } = useEncryption();

  // One cache entry serves whoever is signed in: a different user re-reads it.
  const shownFor = useRef(userId);
  useEffect(() => {
    if (shownFor.current === userId) return;
    shownFor.current = userId;
    void queryClient.invalidateQueries({ queryKey: TODOS_KEY, exact: true });
  }, [queryClient, userId]);

  useEffect(
    () => followFirstRows(queryClient, userId, key, salt),
    [queryClient, userId, key, salt],
  );

  return useQuery({
    queryKey: TODOS_KEY,
    queryFn: () => readTodoLists(userId, key, salt),
  });
}
