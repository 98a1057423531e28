// The home screen's list is read from the local store while the page is still drawing its
// frame: once the kept user is known, the task list is fetched into the query cache, so the
// first rows paint as soon as the home screen mounts (it re-reads, decrypting, right after).

import type { QueryClient } from "@tanstack/react-query";
import { cachedCurrentUserQuery, hasDesktopSession } from "../lib/auth/current-user";

export async function warmStart(queryClient: QueryClient): Promise<void> {
  if (!hasDesktopSession()) return;
  try {
    const user = await queryClient.fetchQuery(cachedCurrentUserQuery());
    if (!user) return;
    // Loaded here, not at the top: pages without a user start without the offline layer.
    const [{ readTodoLists }, { TODOS_KEY }] = await Promise.all([
      import("../tasks/use-todo-lists"),
      import("../tasks/todo-mutations"),
    ]);
    if (queryClient.getQueryData(TODOS_KEY) !== undefined) return;
    await queryClient.prefetchQuery({
      queryKey: TODOS_KEY,
      queryFn: () => readTodoLists(user.id, null, null),
    });
  } catch {
    // Only a head start: the home screen reads the list itself.
  }
}
