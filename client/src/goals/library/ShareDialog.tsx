// Sharing a goal: publish it to the public store, or take it along as JSON (clipboard or file).

import type { Goal } from "@quorvel/domain";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { exportFileName, exportGoal } from "../editor/goal-transfer";
import type { GoalChanges } from "../use-goals";
import { Dialog } from "./Dialog";
import { downloadText } from "./download";

export function ShareDialog({
  goal,
  online,
  changes,
  onClose,
}: {
  goal: Goal;
  online: boolean;
  changes: GoalChanges;
  onClose: () => void;
}) {
  const { t } = useTranslation("common");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const publish = async () => {
    setBusy(true);
    try {
      await changes.publish(goal.id);
      onClose();
    } catch (failure) {
      setError(
        failure instanceof Error && failure.message
          ? failure.message
          : t("goals.shareError", "Failed to share goal"),
      );
      setBusy(false);
    }
  };
  const copy = async () => {
    if (!navigator.clipboard?.writeText) {
      toast.error(t("goals.library.noClipboard", "Clipboard is not available."));
      return;
    }
    try {
      await navigator.clipboard.writeText(exportGoal(goal));
      toast.success(t("goals.library.copied", "Goal JSON copied"));
      onClose();
    } catch {
      toast.error(t("goals.library.copyError", "Failed to copy goal JSON."));
    }
  };
  return (
    <Dialog
      title={t("goals.library.shareTitle", { defaultValue: "Share {{title}}", title: goal.title })}
      description={t(
        "goals.library.shareDescription",
        "Choose whether to publish this goal for other users or copy a portable JSON export.",
      )}
      onClose={onClose}
    >
      <div className="goal-share-options">
        <button
          type="button"
          className="goal-option"
          disabled={goal.is_public === true || !online || busy}
          onClick={() => void publish()}
        >
          <strong>{t("goals.library.sharePublicly", "Share publicly")}</strong>
          <span>
            {goal.is_public
              ? t("goals.library.alreadyPublic", "This goal is already public.")
              : t("goals.library.sharePubliclyText", "Add it to the public goal store.")}
          </span>
        </button>
        <button type="button" className="goal-option" onClick={() => void copy()}>
          <strong>{t("goals.library.copyJson", "Copy JSON")}</strong>
          <span>
            {t("goals.library.copyJsonText", "Copy a file-safe export for another goal library.")}
          </span>
        </button>
        <button
          type="button"
          className="goal-option"
          onClick={() => {
            downloadText(exportFileName(goal), exportGoal(goal));
            onClose();
          }}
        >
          <strong>{t("goals.library.downloadJson", "Download JSON")}</strong>
          <span>{t("goals.library.downloadJsonText", "Save the export as a file.")}</span>
        </button>
      </div>
      {error && (
        <p className="goal-error" role="alert">
          {error}
        </p>
      )}
      <footer className="goal-actions">
        <button type="button" className="goal-button" onClick={onClose}>
          {t("goals.close", "Close")}
        </button>
      </footer>
    </Dialog>
  );
}
