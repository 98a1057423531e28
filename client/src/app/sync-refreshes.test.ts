// The start-up's registration: a sync, a notification and a passphrase change refresh what they
// did before the features registered their own lists.

import { describe, expect, it } from "vitest";
import {
  decryptedLists,
  refreshedAfterSync,
  refreshedOnNotification,
} from "../offline/sync-refreshes";
import { registerAppSyncRefreshes } from "./sync-refreshes";

describe("what a sync refreshes", () => {
  it("is each feature's lists, the task list first, whatever the number of registrations", () => {
    registerAppSyncRefreshes();
    registerAppSyncRefreshes();
    expect(refreshedAfterSync()).toEqual([
      ["todos"],
      ["log-items"],
      ["me"],
      ["goals"],
      ["coaches"],
      ["reports"],
      ["hashtags-all"],
      ["shareable-friends-all"],
    ]);
    expect(
      ["todo_updated", "log_item_updated", "activity_log_updated", "timeline_updated", "x"].map(
        refreshedOnNotification,
      ),
    ).toEqual([
      [["todos"], ["shared-todos"], ["friend-timeline-activity"]],
      [["log-items"], ["reports"]],
      [["activity-log"]],
      [["friend-timeline-activity"]],
      [],
    ]);
    expect(decryptedLists()).toEqual([["todos"], ["shared-todos"], ["log-items"]]);
  });
});
