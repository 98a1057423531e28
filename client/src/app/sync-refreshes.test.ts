// The start-up's registration: a sync, a notification and a passphrase change refresh what they
// did before the features registered their own lists.

import { describe, expect, it } from "vitest";
import {
  decryptedLists,
  refreshedAfterSync,
  refreshedOnNotification,
  pullsOnNotification,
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
      [["shared-todos"], ["friend-timeline-activity"]],
      [["reports"]],
      [["activity-log"]],
      [["friend-timeline-activity"]],
      [],
    ]);
    // The store's own lists wait for the run these messages start: read at once, they would
    // show the rows from before the change.
    expect(
      ["todo_updated", "log_item_updated", "timeline_updated"].map(pullsOnNotification),
    ).toEqual([true, true, false]);
    // Goal progress reads private titles (word filters, hints) when they can be decrypted.
    expect(decryptedLists()).toEqual([["todos"], ["shared-todos"], ["log-items"], ["goals"]]);
  });
});
