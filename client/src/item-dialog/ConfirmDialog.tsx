// A small confirmation over an item dialog: a question, what follows from it, Cancel and the
// action. Escape and a press beside it cancel; the focus starts on Cancel.

import { useId, useRef, type ReactNode } from "react";
import { useModalDialog } from "./use-modal-dialog";
import "./item-dialog.css";

export interface ConfirmDialogProps {
  title: string;
  children: ReactNode;
  cancelLabel: string;
  confirmLabel: string;
  /** The action is destructive (drawn in the warning colour). */
  destructive?: boolean;
  onCancel: () => void;
  onConfirm: () => void;
}

export function ConfirmDialog({
  title,
  children,
  cancelLabel,
  confirmLabel,
  destructive = false,
  onCancel,
  onConfirm,
}: ConfirmDialogProps) {
  const dialog = useRef<HTMLDialogElement>(null);
  const modal = useModalDialog(dialog, onCancel);
  const titleId = useId();
  const bodyId = useId();
  return (
    <dialog
      ref={dialog}
      className="confirm-dialog"
      role="alertdialog"
      aria-labelledby={titleId}
      aria-describedby={bodyId}
      {...modal}
    >
      <div className="confirm-dialog-box">
        <h2 id={titleId} className="confirm-dialog-title">
          {title}
        </h2>
        <div id={bodyId} className="confirm-dialog-body">
          {children}
        </div>
        <div className="confirm-dialog-buttons">
          <button type="button" className="item-dialog-button" data-autofocus onClick={onCancel}>
            {cancelLabel}
          </button>
          <button
            type="button"
            className="item-dialog-button"
            data-kind={destructive ? "destructive" : "primary"}
            onClick={onConfirm}
          >
            {confirmLabel}
          </button>
        </div>
      </div>
    </dialog>
  );
}
