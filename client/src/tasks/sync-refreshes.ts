// What a sync refreshes of the task feature: the lists are read again after a run, when the
// service tells that a task changed elsewhere, and when the passphrase comes or goes (they hold
// decrypted titles).

import { registerSyncRefreshes } from "../offline/sync-refreshes";
import { SHARED_TODOS_KEY, TODOS_KEY } from "./query-keys";

export function registerTaskRefreshes(): void {
  registerSyncRefreshes({
    afterSync: [TODOS_KEY],
    onNotification: { todo_updated: [TODOS_KEY, SHARED_TODOS_KEY] },
    decrypted: [TODOS_KEY, SHARED_TODOS_KEY],
  });
}
