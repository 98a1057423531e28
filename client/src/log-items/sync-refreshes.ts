// What a sync refreshes of the log items: every list is read again after a run (also the run the
// service's word that a log item changed elsewhere starts) and when the passphrase comes or goes
// (they hold decrypted titles).

import { registerSyncRefreshes } from "../offline/sync-refreshes";
import { LOG_ITEMS_KEY } from "./query-keys";

export function registerLogItemRefreshes(): void {
  registerSyncRefreshes({
    afterSync: [LOG_ITEMS_KEY],
    pullOn: ["log_item_updated"],
    decrypted: [LOG_ITEMS_KEY],
  });
}
