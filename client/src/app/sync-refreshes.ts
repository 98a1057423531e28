// What a sync refreshes, registered once at start-up in this order (after a run the queries are
// read again one after the other: the task list first). Features with a folder register their
// own; the lists of the screens that have no feature folder yet are named here until they do.

import { CURRENT_USER_KEY } from "../lib/auth/current-user";
import { registerSyncRefreshes } from "../offline/sync-refreshes";
import { HASHTAGS, SHAREABLE_FRIENDS } from "../offline/sync-runner/suggestion-queries";
import { registerGoalRefreshes } from "../goals/sync-refreshes";
import { registerLogItemRefreshes } from "../log-items/sync-refreshes";
import { registerTaskRefreshes } from "../tasks/sync-refreshes";

const REPORTS_KEY = ["reports"] as const;
const FRIEND_TIMELINE_KEY = ["friend-timeline-activity"] as const;

export function registerAppSyncRefreshes(): void {
  registerTaskRefreshes();
  registerLogItemRefreshes();
  registerSyncRefreshes({ afterSync: [CURRENT_USER_KEY] });
  registerGoalRefreshes();
  registerSyncRefreshes({
    afterSync: [["coaches"], REPORTS_KEY],
    onNotification: {
      todo_updated: [FRIEND_TIMELINE_KEY],
      log_item_updated: [REPORTS_KEY],
      activity_log_updated: [["activity-log"]],
      timeline_updated: [FRIEND_TIMELINE_KEY],
    },
  });
  // The task entry's suggestion lists, kept by the offline layer.
  registerSyncRefreshes({ afterSync: [[HASHTAGS.key], [SHAREABLE_FRIENDS.key]] });
}
