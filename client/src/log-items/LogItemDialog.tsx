// The log item details dialog: the form in the item dialog, with the save (only what changed),
// the failure line and the delete with its confirmation. The form starts from the item and starts
// again whenever the item's own fields change (not when only its sync bookkeeping does).

import type { LogItem } from "@quorvel/domain";
import { useId, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import type { StripCoach } from "../home/strip-queries";
import type { JsonObject } from "../offline";
import { ConfirmDialog } from "../item-dialog/ConfirmDialog";
import { ItemDialog } from "../item-dialog/ItemDialog";
import { isLockedItem, lockedTitle } from "../offline/encryption";
import { buildLogItemPatch, initialLogItemForm, type LogItemForm } from "./log-item-form";
import { LogItemDetailsForm, type LogItemDetailsFormProps } from "./LogItemDetailsForm";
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

  const notices = [
    gone
      ? t(
          "tasks.logItem.vanished",
          "This log entry was deleted or moved to another day elsewhere. What you typed is still here, but it can no longer be saved.",
        )
      : null,
    failure,
  ].filter((notice) => notice !== null);

  return (
    <ItemDialog
      compact
      label={t("tasks.logItem.heading", "Log entry")}
      title={<h2 className="log-dialog-kind">{t("tasks.logItem.heading", "Log entry")}</h2>}
      tabs={[
        {
          id: "details",
          label: t("tasks.logItem.heading", "Log entry"),
          content: (
            <form
              id={`${ids}-form`}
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
            </form>
          ),
        },
      ]}
      actions={
        <button
          type="button"
          className="item-dialog-button log-dialog-delete"
          disabled={busy || gone}
          onClick={() => setConfirmingDelete(true)}
        >
          {t("tasks.logItem.delete", "Delete")}
        </button>
      }
      busy={busy}
      error={notices.length > 0 ? notices.join(" ") : null}
      doneLabel={t("tasks.logItem.save", "Save")}
      doneDisabled={locked || gone}
      doneForm={`${ids}-form`}
      cancelLabel={t("tasks.logItem.cancel", "Cancel")}
      onClose={onClose}
    >
      {confirmingDelete && (
        <ConfirmDialog
          title={t("tasks.logItem.deleteTitle", "Delete log entry")}
          cancelLabel={t("tasks.logItem.deleteCancel", "Cancel")}
          confirmLabel={t("tasks.logItem.deleteConfirm", "Delete")}
          destructive
          onCancel={() => setConfirmingDelete(false)}
          onConfirm={() => {
            setConfirmingDelete(false);
            remove();
          }}
        >
          <p>
            {t(
              "tasks.logItem.deleteDescription",
              "Are you sure you want to delete this log entry? This action cannot be undone.",
            )}
          </p>
        </ConfirmDialog>
      )}
    </ItemDialog>
  );
}
