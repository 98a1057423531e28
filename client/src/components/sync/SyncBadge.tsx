// The floating sync badge at the bottom right: shown while something is worth telling (a run,
// queued changes, conflicts, a failure, no connection); it opens and closes the panel.

import { useEffect, useRef, useState } from "react";
import { badgeAlarming, badgeLabel, badgeShown } from "./status-text";
import { SyncPanel } from "./SyncPanel";
import { useSyncStatus } from "../../offline/sync-runner/sync-status";
import { useTranslate } from "./use-translate";
import "./sync-status.css";

export function SyncBadge() {
  const status = useSyncStatus();
  const { t } = useTranslate();
  const [open, setOpen] = useState(false);
  const button = useRef<HTMLButtonElement>(null);

  // Escape closes the open panel and hands the focus back to the badge.
  useEffect(() => {
    if (!open) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      button.current?.focus();
      setOpen(false);
    };
    document.addEventListener("keydown", onKeyDown);
    return () => document.removeEventListener("keydown", onKeyDown);
  }, [open]);

  // The panel closes with the badge: when the badge comes back (the next run, a change queued),
  // the panel stays closed until it is asked for again.
  const shown = badgeShown(status);
  if (!shown && open) setOpen(false);

  if (!shown) return null;
  const label = badgeLabel(status, t);
  return (
    <div className="sync-float">
      {open && (
        <div className="sync-float-panel" role="dialog" aria-label={t("syncStatus.title", "Sync")}>
          <SyncPanel />
        </div>
      )}
      <button
        ref={button}
        type="button"
        className={badgeAlarming(status) ? "sync-badge alarming" : "sync-badge"}
        // The name holds the visible text, so that speaking what is shown finds the button.
        aria-label={`${t("syncStatus.label", "Sync status")}: ${label}`}
        aria-expanded={open}
        data-syncing={status.syncing ? "true" : undefined}
        onClick={() => setOpen((shown) => !shown)}
      >
        <span className="sync-badge-dot" aria-hidden="true" />
        {label}
      </button>
    </div>
  );
}
