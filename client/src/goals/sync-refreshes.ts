// What a sync refreshes of the goals: every goal list after a run (progress follows the tasks
// the run brought), and the locally evaluated lists when the passphrase comes or goes (private
// titles feed word filters and hints).

import { registerSyncRefreshes } from "../offline/sync-refreshes";
import { GOALS_KEY } from "./query-keys";

export function registerGoalRefreshes(): void {
  registerSyncRefreshes({ afterSync: [GOALS_KEY], decrypted: [GOALS_KEY] });
}
