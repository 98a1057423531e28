// The cached task list ["todos"] as the mutations change it: an optimistic change that keeps the
// list to put back, and the invalidations after a change is stored.

import { EMPTY_TODO_LISTS, type TodoLists } from "@quorvel/domain";
import type { QueryClient } from "@tanstack/react-query";
import { TODOS_KEY } from "./query-keys";

export function invalidate(queryClient: QueryClient, keys: readonly (readonly string[])[]) {
  for (const queryKey of keys) void queryClient.invalidateQueries({ queryKey });
}

/** Cancels reads of the list, shows the change and returns the list to put back on failure. */
export async function applyOptimistic(
  queryClient: QueryClient,
  change: (lists: TodoLists) => TodoLists,
): Promise<TodoLists | undefined> {
  await queryClient.cancelQueries({ queryKey: TODOS_KEY, exact: true });
  const previous = queryClient.getQueryData<TodoLists>(TODOS_KEY);
  queryClient.setQueryData<TodoLists>(TODOS_KEY, change(previous ?? EMPTY_TODO_LISTS));
  return previous;
}
