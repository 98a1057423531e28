// What a sync refreshes of the task feature: the lists are read again after a run (also the run
// the service's word that a task changed elsewhere starts) and when the passphrase comes or goes
// (they hold decrypted titles). The shared list is the service's own: read again at its word.

import { registerSyncRefreshes } from "../offline/sync-refreshes";
import { SHARED_TODOS_KEY, TODOS_KEY } from "./query-keys";

export function registerTaskRefreshes(): void {
  registerSyncRefreshes({
    afterSync: [TODOS_KEY],
    onNotification: { todo_updated: [SHARED_TODOS_KEY] },
    pullOn: ["todo_updated"],
    decrypted: [TODOS_KEY, SHARED_TODOS_KEY],
  });
}
