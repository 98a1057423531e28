// The task list ["todos"]: read from the local store for the signed-in user and decrypted with the
// session passphrase. It never asks the service; sync runs, mutations and the passphrase
// invalidate it.

import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useEffect, useRef } from "react";
import { useCurrentUser } from "../lib/auth/current-user";
import { readOfflineTodoLists } from "../offline";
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

  return useQuery({
    queryKey: TODOS_KEY,
    queryFn: () => readTodoLists(userId, key, salt),
  });
}
