// The shared list ["shared-todos"] as the home screen reads it: from the service while signed in,
// fresh for a minute, decrypted with the session's passphrase when it is at hand. Offline the last
// answer stays shown.

import { useQuery } from "@tanstack/react-query";
import { apiRequest } from "../lib/api";
import { useCurrentUser } from "../lib/auth/current-user";
import { decryptTodoTree, useEncryption } from "../offline/encryption";
import { SHARED_TODOS_KEY } from "./query-keys";
import { EMPTY_SHARED_LIST, SHARED_STALE_TIME, sharedListOf, type SharedList } from "./shared-list";

export function useSharedTodos(): SharedList {
  const userId = useCurrentUser().data?.id ?? null;
  const { key, salt } = useEncryption();
  const query = useQuery({
    queryKey: SHARED_TODOS_KEY,
    queryFn: async () =>
      sharedListOf(await apiRequest<unknown>("/todos/shared"), (todo) =>
        key && salt ? decryptTodoTree(todo, key, salt) : Promise.resolve(todo),
      ),
    staleTime: SHARED_STALE_TIME,
    enabled: userId !== null,
  });
  return query.data ?? EMPTY_SHARED_LIST;
}
