// Changes the service refused, set aside so the rest of the outbox syncs: each can be sent again
// ("Retry", for a refusal that may pass later) or dropped ("Discard", the device goes back to the
// service's values).

import { useQuery } from "@tanstack/react-query";
import { toast } from "sonner";
import type { OutboxEntry } from "../../offline/types";
import { loadOfflineLayer } from "../../offline/sync-runner/offline-layer";
import { conflictKind } from "./status-text";
import { useSyncStatus } from "../../offline/sync-runner/sync-status";
import { useTranslate } from "./use-translate";

export function FailedOperationList() {
  const { t } = useTranslate();
  const { userId, pendingCount, refresh } = useSyncStatus();
  // Read again whenever the queue or the user changes.
  const failed = useQuery({
    queryKey: ["sync-failed-operations", userId, pendingCount],
    queryFn: async () =>
      userId === null ? [] : (await loadOfflineLayer()).listFailedOperations(userId),
    networkMode: "always",
  });

  const settle = async (entry: OutboxEntry, choice: "retry" | "discard") => {
    try {
      const layer = await loadOfflineLayer();
      if (choice === "retry") await layer.retryFailedOperation(entry);
      else await layer.discardFailedOperation(entry);
    } catch {
      toast.error(t("syncStatus.failedChangeActionFailed", "Failed to update the refused change"));
      return;
    }
    void failed.refetch();
    refresh();
  };

  const list = failed.data ?? [];
  if (list.length === 0) return null;
  return (
    <section className="sync-failed" aria-label={t("syncStatus.failedTitle", "Refused changes")}>
      <p className="sync-failed-title">{t("syncStatus.failedTitle", "Refused changes")}</p>
      <ul className="sync-conflicts">
        {list.map((entry) => (
          <li key={entry.operationId} className="sync-conflict">
            <p className="sync-conflict-title">
              {conflictKind(entry, t)} ·{" "}
              {t(`syncStatus.operation.${entry.operation}`, entry.operation)}
            </p>
            {typeof entry.lastError === "string" && <p>{entry.lastError}</p>}
            <div className="sync-conflict-actions">
              <button
                type="button"
                className="sync-button"
                onClick={() => void settle(entry, "retry")}
              >
                {t("syncStatus.retry", "Retry")}
              </button>
              <button
                type="button"
                className="sync-button"
                onClick={() => void settle(entry, "discard")}
              >
                {t("syncStatus.discard", "Discard")}
              </button>
            </div>
          </li>
        ))}
      </ul>
    </section>
  );
}
