// What a sync refreshes, registered once at start-up in this order (after a run the queries are
// read again one after the other: the task list first). Features with a folder register their
// own; the lists of the screens that have no feature folder yet are named here until they do.

import { CURRENT_USER_KEY } from "../lib/auth/current-user";
import { registerSyncRefreshes } from "../offline/sync-refreshes";
import { HASHTAGS, SHAREABLE_FRIENDS } from "../offline/sync-runner/suggestion-queries";
import { registerTaskRefreshes } from "../tasks/sync-refreshes";

const LOG_ITEMS_KEY = ["log-items"] as const;
const REPORTS_KEY = ["reports"] as const;
const FRIEND_TIMELINE_KEY = ["friend-timeline-activity"] as const;

export function registerAppSyncRefreshes(): void {
  registerTaskRefreshes();
  registerSyncRefreshes({
    afterSync: [LOG_ITEMS_KEY, CURRENT_USER_KEY, ["goals"], ["coaches"], REPORTS_KEY],
    onNotification: {
      todo_updated: [FRIEND_TIMELINE_KEY],
      log_item_updated: [LOG_ITEMS_KEY, REPORTS_KEY],
      activity_log_updated: [["activity-log"]],
      timeline_updated: [FRIEND_TIMELINE_KEY],
    },
    decrypted: [LOG_ITEMS_KEY],
  });
  // The task entry's suggestion lists, kept by the offline layer.
  registerSyncRefreshes({ afterSync: [[HASHTAGS.key], [SHAREABLE_FRIENDS.key]] });
}
