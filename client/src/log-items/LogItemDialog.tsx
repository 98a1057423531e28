// The log item details dialog: the form in a modal frame, with the save (only what changed),
// the failure line and the delete with its confirmation. The form starts from the item and starts
// again whenever the item's own fields change (not when only its sync bookkeeping does).

import type { LogItem } from "@quorvel/domain";
import { useId, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import type { StripCoach } from "../home/strip-queries";
import type { JsonObject } from "../offline";
import { isLockedItem, lockedTitle } from "../offline/encryption";
import { buildLogItemPatch, initialLogItemForm, type LogItemForm } from "./log-item-form";
import { LogItemDetailsForm, type LogItemDetailsFormProps } from "./LogItemDetailsForm";
import { NativeModal } from "./NativeModal";
import "./log-item-dialog.css";

export interface LogItemDialogProps {
  item: LogItem;
  /** The item left the screen's list while the dialog was open (deleted or moved elsewhere). */
  vanished?: boolean;
  /** Whether the session holds the passphrase (a private item is otherwise locked). */
  hasKey: boolean;
  coaches: readonly StripCoach[];
  weekStartsOn: 0 | 1;
  onClose: () => void;
  /** Stores the changed fields; rejects with the reason. */
  onSave: (changes: JsonObject) => Promise<unknown>;
  onDelete: () => Promise<unknown>;
}

const FIELD_OF: Record<string, "date" | "time" | "timeSpent"> = {
  "tasks.logItem.invalidDate": "date",
  "tasks.logItem.invalidTime": "time",
  "tasks.logItem.invalidTimeSpent": "timeSpent",
};

export function LogItemDialog({
  item,
  vanished = false,
  hasKey,
  coaches,
  weekStartsOn,
  onClose,
  onSave,
  onDelete,
}: LogItemDialogProps) {
  const { t } = useTranslation("common");
  const ids = useId();
  const [form, setForm] = useState<LogItemForm>(() => initialLogItemForm(item));
  const signature = JSON.stringify(initialLogItemForm(item));
  const [formFor, setFormFor] = useState(signature);
  if (formFor !== signature) {
    setFormFor(signature);
    setForm(initialLogItemForm(item));
  }
  const [fieldError, setFieldError] = useState<LogItemDetailsFormProps["fieldError"]>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const [confirmingDelete, setConfirmingDelete] = useState(false);
  const [busy, setBusy] = useState(false);
  const running = useRef(false);
  const locked = isLockedItem(item, hasKey);
  // An own save or delete takes the item out of the list before it finishes: not a loss.
  const gone = vanished && !busy;

  /** One change at a time; a failure keeps the dialog open with what was typed. */
  const run = async (work: () => Promise<unknown>, failed: string) => {
    if (running.current) return;
    running.current = true;
    setBusy(true);
    setFailure(null);
    try {
      await work();
      onClose();
    } catch (error) {
      const reason = error instanceof Error && error.message ? error.message : "";
      setFailure(reason ? `${failed} ${reason}` : failed);
    } finally {
      running.current = false;
      setBusy(false);
    }
  };

  const save = () => {
    const result = buildLogItemPatch(item, form);
    if (!result.ok) {
      const field = FIELD_OF[result.errorKey];
      setFieldError(field ? { field, message: t(result.errorKey, result.error) } : null);
      return;
    }
    setFieldError(null);
    if (result.patch === null) {
      onClose();
      return;
    }
    const patch = result.patch;
    void run(() => onSave(patch), t("tasks.logItem.saveFailed", "Could not save the log entry."));
  };

  const remove = () =>
    void run(onDelete, t("tasks.logItem.deleteFailed", "Could not delete the log entry."));

  return (
    <NativeModal
      labelledBy={`${ids}-heading`}
      className="log-dialog"
      onCancel={() => {
        if (!confirmingDelete) onClose();
      }}
    >
      <header className="log-dialog-header">
        <h2 id={`${ids}-heading`} className="log-dialog-kind">
          {t("tasks.logItem.heading", "Log entry")}
        </h2>
        <button
          type="button"
          className="log-dialog-close"
          aria-label={t("tasks.logItem.close", "Close")}
          onClick={onClose}
        >
          <svg viewBox="0 0 24 24" aria-hidden="true">
            <path d="M6 6l12 12M18 6L6 18" />
          </svg>
        </button>
      </header>
      <form
        className="log-dialog-body"
        noValidate
        onSubmit={(event) => {
          event.preventDefault();
          save();
        }}
      >
        {locked ? (
          <p className="log-dialog-locked">{lockedTitle(item, hasKey)}</p>
        ) : (
          <LogItemDetailsForm
            item={item}
            form={form}
            onChange={setForm}
            coaches={coaches}
            weekStartsOn={weekStartsOn}
            fieldError={fieldError}
            disabled={busy}
          />
        )}
        <footer className="log-dialog-footer">
          {gone && (
            <p className="log-dialog-failure" role="alert">
              {t(
                "tasks.logItem.vanished",
                "This log entry was deleted or moved to another day elsewhere. What you typed is still here, but it can no longer be saved.",
              )}
            </p>
          )}
          {failure && (
            <p className="log-dialog-failure" role="alert">
              {failure}
            </p>
          )}
          <button
            type="button"
            className="log-dialog-button log-dialog-delete"
            disabled={busy || gone}
            onClick={() => setConfirmingDelete(true)}
          >
            {t("tasks.logItem.delete", "Delete")}
          </button>
          <span className="log-dialog-spacer" />
          <button type="button" className="log-dialog-button" onClick={onClose}>
            {t("tasks.logItem.cancel", "Cancel")}
          </button>
          <button
            type="submit"
            className="log-dialog-button log-dialog-primary"
            disabled={busy || locked || gone}
          >
            {busy ? "..." : t("tasks.logItem.save", "Save")}
          </button>
        </footer>
      </form>
      {confirmingDelete && (
        <NativeModal
          labelledBy={`${ids}-confirm`}
          describedBy={`${ids}-confirm-text`}
          className="log-dialog log-confirm"
          onCancel={() => setConfirmingDelete(false)}
        >
          <h2 id={`${ids}-confirm`} className="log-confirm-title">
            {t("tasks.logItem.deleteTitle", "Delete log entry")}
          </h2>
          <p id={`${ids}-confirm-text`} className="log-confirm-text">
            {t(
              "tasks.logItem.deleteDescription",
              "Are you sure you want to delete this log entry? This action cannot be undone.",
            )}
          </p>
          <div className="log-confirm-buttons">
            <button
              type="button"
              className="log-dialog-button"
              onClick={() => setConfirmingDelete(false)}
            >
              {t("tasks.logItem.deleteCancel", "Cancel")}
            </button>
            <button
              type="button"
              className="log-dialog-button log-dialog-danger"
              disabled={busy}
              onClick={() => {
                setConfirmingDelete(false);
                remove();
              }}
            >
              {t("tasks.logItem.deleteConfirm", "Delete")}
            </button>
          </div>
        </NativeModal>
      )}
    </NativeModal>
  );
}
