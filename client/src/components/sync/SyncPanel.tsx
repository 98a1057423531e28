// The sync panel: when the last sync was, "Sync now", the last failure, and the conflicts or a
// line on what waits. Shown by the floating badge and by the rail's sync button.

import { useEffect, useState } from "react";
import { ConflictList } from "./ConflictList";
import { FailedOperationList } from "./FailedOperationList";
import { relativeTime, summaryText } from "./status-text";
import { SyncIssueBlock } from "./SyncIssueBlock";
import { useSyncStatus } from "../../offline/sync-runner/sync-status";
import { useTranslate } from "./use-translate";
import "./sync-status.css";

const CLOCK_TICK_MS = 15_000;

/** The current time, renewed now and then so relative times stay true while shown. */
function useNow(): Date {
  const [now, setNow] = useState(() => new Date());
  useEffect(() => {
    const timer = setInterval(() => setNow(new Date()), CLOCK_TICK_MS);
    return () => clearInterval(timer);
  }, []);
  return now;
}

export function SyncPanel() {
  const status = useSyncStatus();
  const { t, language } = useTranslate();
  const now = useNow();
  const title = t("syncStatus.title", "Sync");
  return (
    <section className="sync-panel" aria-label={title}>
      <header className="sync-panel-header">
        <h2>{title}</h2>
        <button type="button" className="sync-button" onClick={status.refresh}>
          {t("syncStatus.syncNow", "Sync now")}
        </button>
      </header>
      <p className="sync-last">
        {status.lastSyncAt
          ? t("syncStatus.lastSynced", "Last synced {{when}}", {
              when: relativeTime(status.lastSyncAt, now, language),
            })
          : t("syncStatus.notSyncedYet", "Not synced yet")}
      </p>
      {status.error && <SyncIssueBlock issue={status.error} />}
      {status.pendingCount > 0 && <FailedOperationList />}
      {status.conflictCount > 0 ? (
        <ConflictList />
      ) : (
        <p className="sync-summary">{summaryText(status, t, language)}</p>
      )}
    </section>
  );
}
