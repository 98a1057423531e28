// The stored conflicts of the user, each settled with the service's value or the device's; a
// settled conflict starts a sync run.

import { useQuery } from "@tanstack/react-query";
import { toast } from "sonner";
import type { SyncConflict } from "../../offline/types";
import { loadOfflineLayer } from "../../offline/sync-runner/offline-layer";
import { conflictKind, valueText } from "./status-text";
import { useSyncStatus } from "../../offline/sync-runner/sync-status";
import { useTranslate } from "./use-translate";

export function ConflictList() {
  const { t } = useTranslate();
  const { userId, conflictCount, refresh } = useSyncStatus();
  // Read again whenever the count or the user changes.
  const conflicts = useQuery({
    queryKey: ["sync-conflicts", userId, conflictCount],
    queryFn: async () => (userId === null ? [] : (await loadOfflineLayer()).listConflicts(userId)),
    networkMode: "always",
  });

  const settle = async (conflict: SyncConflict, choice: "server" | "local") => {
    try {
      await (await loadOfflineLayer()).resolveConflict(conflict, choice);
    } catch {
      toast.error(t("syncStatus.resolveConflictFailed", "Failed to resolve sync conflict"));
      return;
    }
    void conflicts.refetch();
    refresh();
  };

  const list = conflicts.data ?? [];
  if (list.length === 0) return null;
  return (
    <ul className="sync-conflicts">
      {list.map((conflict) => (
        <li key={conflict.id} className="sync-conflict">
          <p className="sync-conflict-title">
            {conflictKind(conflict, t)} · {conflict.field}
          </p>
          <p>
            {t("syncStatus.server", "Server:")} {valueText(conflict.serverValue)}
          </p>
          <p>
            {t("syncStatus.mine", "Mine:")} {valueText(conflict.localValue)}
          </p>
          <div className="sync-conflict-actions">
            <button
              type="button"
              className="sync-button"
              onClick={() => void settle(conflict, "server")}
            >
              {t("syncStatus.keepServer", "Keep server")}
            </button>
            <button
              type="button"
              className="sync-button"
              onClick={() => void settle(conflict, "local")}
            >
              {t("syncStatus.useMine", "Use mine")}
            </button>
          </div>
        </li>
      ))}
    </ul>
  );
}
