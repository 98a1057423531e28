// The floating sync badge at the bottom right: shown while something is worth telling (a run,
// queued changes, conflicts, a failure, no connection); it opens and closes the panel.

import { useState } from "react";
import { badgeAlarming, badgeLabel, badgeShown } from "./status-text";
import { SyncPanel } from "./SyncPanel";
import { useSyncStatus } from "../../offline/sync-runner/sync-status";
import { useTranslate } from "./use-translate";
import "./sync-status.css";

export function SyncBadge() {
  const status = useSyncStatus();
  const { t } = useTranslate();
  const [open, setOpen] = useState(false);
  if (!badgeShown(status)) return null;
  return (
    <div className="sync-float">
      {open && (
        <div className="sync-float-panel" role="dialog" aria-label={t("syncStatus.title", "Sync")}>
          <SyncPanel />
        </div>
      )}
      <button
        type="button"
        className={badgeAlarming(status) ? "sync-badge alarming" : "sync-badge"}
        aria-label={t("syncStatus.label", "Sync status")}
        aria-expanded={open}
        data-syncing={status.syncing ? "true" : undefined}
        onClick={() => setOpen((shown) => !shown)}
      >
        <span className="sync-badge-dot" aria-hidden="true" />
        {badgeLabel(status, t)}
      </button>
    </div>
  );
}
