// What a sync refreshes of the log items: every list is read again after a run, when the service
// tells that a log item changed elsewhere, and when the passphrase comes or goes (they hold
// decrypted titles).

import { registerSyncRefreshes } from "../offline/sync-refreshes";
import { LOG_ITEMS_KEY } from "./query-keys";

export function registerLogItemRefreshes(): void {
  registerSyncRefreshes({
    afterSync: [LOG_ITEMS_KEY],
    onNotification: { log_item_updated: [LOG_ITEMS_KEY] },
    decrypted: [LOG_ITEMS_KEY],
  });
}
