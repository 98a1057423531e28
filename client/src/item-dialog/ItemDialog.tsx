// The large dialog of one item (a task, a log entry): its title on top, tabs, and a footer with an
// error line, the privacy choice and "Done" (or a label of the item's own). Done saves; every
// other way out (Escape, the close button, "Cancel" where there is one, a press on the backdrop)
// leaves without saving. Layers opened from inside (the
// passphrase dialog) are put inside the dialog, which keeps them usable while the page is inert.

import { useCallback, useId, useRef, useState, type KeyboardEvent, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { PortalTargetContext } from "../components/portal-target";
import { useModalDialog } from "./use-modal-dialog";
import "./item-dialog.css";

export interface ItemDialogTab {
  id: string;
  label: string;
  content: ReactNode;
}

export interface ItemDialogProps {
  /** The item's title as the dialog's heading (a title editor, or chips when read-only). */
  title: ReactNode;
  /** The dialog's accessible name when the heading is not plain text. */
  label: string;
  tabs: readonly ItemDialogTab[];
  initialTab?: string;
  /** Actions at the footer's start ("Won't do", "Delete"). */
  actions?: ReactNode;
  /** The privacy choice, beside "Done". */
  privacy?: ReactNode;
  busy?: boolean;
  error?: string | null;
  /** The saving button's text, "Done" by default. */
  doneLabel?: string;
  /** Nothing can be saved (the button stays, disabled). */
  doneDisabled?: boolean;
  /** The id of a form the saving button submits, so that Enter in its fields saves too; its
   * submit handler saves instead of `onDone`. */
  doneForm?: string;
  /** A button before "Done" that leaves without saving, with this text. */
  cancelLabel?: string;
  /** Fits the dialog's height to a short form, in a narrower box. */
  compact?: boolean;
  onDone?: () => void;
  onClose: () => void;
  /** Layers over the dialog (its confirmations), kept inside it. */
  children?: ReactNode;
}

export function ItemDialog({
  title,
  label,
  tabs,
  initialTab,
  actions,
  privacy,
  busy = false,
  error = null,
  doneLabel,
  doneDisabled = false,
  doneForm,
  cancelLabel,
  compact = false,
  onDone,
  onClose,
  children,
}: ItemDialogProps) {
  const { t } = useTranslation("common");
  const dialog = useRef<HTMLDialogElement>(null);
  const [layerTarget, setLayerTarget] = useState<HTMLDialogElement | null>(null);
  const modal = useModalDialog(dialog, onClose);
  // Stable, so the element is handed over once and not again on every render.
  const attach = useCallback((element: HTMLDialogElement | null) => {
    dialog.current = element;
    setLayerTarget(element);
  }, []);
  const idBase = useId();
  const [tab, setTab] = useState(initialTab ?? tabs[0]?.id);
  const current = tabs.find((entry) => entry.id === tab) ?? tabs[0];
  const tabButtons = useRef<(HTMLButtonElement | null)[]>([]);

  // Arrow keys move between the tabs and show the one they reach.
  const onTabKey = (event: KeyboardEvent<HTMLButtonElement>, index: number) => {
    const step = { ArrowRight: 1, ArrowLeft: -1 }[event.key];
    if (!step) return;
    event.preventDefault();
    const next = (index + step + tabs.length) % tabs.length;
    setTab(tabs[next]?.id);
    tabButtons.current[next]?.focus();
  };

  return (
    <dialog
      ref={attach}
      className="item-dialog"
      data-size={compact ? "compact" : undefined}
      aria-label={label}
      aria-busy={busy}
      {...modal}
    >
      <PortalTargetContext.Provider value={layerTarget}>
        <div className="item-dialog-box">
          <header className="item-dialog-head">
            <div className="item-dialog-title">{title}</div>
            <button
              type="button"
              className="item-dialog-close"
              aria-label={t("itemDialog.close", "Close without saving")}
              title={t("itemDialog.close", "Close without saving")}
              onClick={onClose}
            >
              <svg viewBox="0 0 24 24" aria-hidden="true">
                <path d="M6 6l12 12M18 6L6 18" />
              </svg>
            </button>
          </header>
          {tabs.length > 1 && (
            <div className="item-dialog-tabs" role="tablist">
              {tabs.map((entry, index) => (
                <button
                  key={entry.id}
                  ref={(element) => {
                    tabButtons.current[index] = element;
                  }}
                  type="button"
                  role="tab"
                  id={`${idBase}-tab-${entry.id}`}
                  aria-selected={entry.id === current?.id}
                  aria-controls={`${idBase}-panel`}
                  tabIndex={entry.id === current?.id ? 0 : -1}
                  data-autofocus={entry.id === current?.id ? "true" : undefined}
                  className="item-dialog-tab"
                  onClick={() => setTab(entry.id)}
                  onKeyDown={(event) => onTabKey(event, index)}
                >
                  {entry.label}
                </button>
              ))}
            </div>
          )}
          <div
            className="item-dialog-panel"
            id={`${idBase}-panel`}
            role={tabs.length > 1 ? "tabpanel" : undefined}
            aria-labelledby={tabs.length > 1 ? `${idBase}-tab-${current?.id}` : undefined}
          >
            {current?.content}
          </div>
          <footer className="item-dialog-foot">
            <div className="item-dialog-actions">{actions}</div>
            <p className="item-dialog-error" role="alert">
              {error}
            </p>
            <div className="item-dialog-end">
              {privacy}
              {cancelLabel && (
                <button type="button" className="item-dialog-button" onClick={onClose}>
                  {cancelLabel}
                </button>
              )}
              <button
                type={doneForm ? "submit" : "button"}
                form={doneForm}
                className="item-dialog-done"
                disabled={busy || doneDisabled}
                aria-disabled={busy || doneDisabled}
                onClick={doneForm ? undefined : onDone}
              >
                {busy
                  ? t("itemDialog.saving", "Saving…")
                  : (doneLabel ?? t("itemDialog.done", "Done"))}
              </button>
            </div>
          </footer>
        </div>
        {children}
      </PortalTargetContext.Provider>
    </dialog>
  );
}
