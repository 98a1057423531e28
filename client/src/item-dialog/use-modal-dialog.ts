// A native modal <dialog>: the browser makes the rest of the page inert and raises "cancel" on
// Escape. This hook opens it on mount, closes it on unmount, gives the focus back to whatever had
// it before, routes Escape and a press on the backdrop to `onCancel`, and keeps Tab inside.

import {
  useLayoutEffect,
  useRef,
  type KeyboardEvent,
  type MouseEvent,
  type RefObject,
  type SyntheticEvent,
} from "react";
import { isInToastLayer } from "../components/ToastLayer";

const FOCUSABLE =
  'button:not([disabled]), input:not([disabled]), textarea:not([disabled]), select:not([disabled]), a[href], [contenteditable="true"], [tabindex]:not([tabindex="-1"])';

/** The elements Tab reaches inside this dialog, leaving out those of dialogs nested in it and
 * the toasts, which are put inside the open dialog to stay usable. */
function tabStops(dialog: HTMLDialogElement): HTMLElement[] {
  return [...dialog.querySelectorAll<HTMLElement>(FOCUSABLE)].filter(
    (element) =>
      element.closest("dialog") === dialog &&
      !isInToastLayer(element) &&
      element.tabIndex >= 0 &&
      element.getClientRects().length > 0,
  );
}

export function useModalDialog(
  dialogRef: RefObject<HTMLDialogElement | null>,
  onCancel: () => void,
) {
  const cancel = useRef(onCancel);
  useLayoutEffect(() => {
    cancel.current = onCancel;
  });
  const pressedOnBackdrop = useRef(false);
  const shown = useRef(false);

  useLayoutEffect(() => {
    const dialog = dialogRef.current;
    if (!dialog) return;
    const opener = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    // Opening focuses the marked element directly: focusing the first field first and moving on
    // would end an edit there before it began (the title editor saves when it loses the focus).
    dialog.querySelector("[data-autofocus]")?.setAttribute("autofocus", "");
    if (!dialog.open) dialog.showModal();
    shown.current = true;
    return () => {
      // The "close" this raises arrives after the dialog is gone and must not cancel again.
      shown.current = false;
      if (dialog.open) dialog.close();
      if (opener?.isConnected) opener.focus();
    };
  }, [dialogRef]);

  // Events of a dialog nested inside this one reach these handlers through the component tree;
  // only this dialog's own count.
  const own = (event: SyntheticEvent) => shown.current && event.target === event.currentTarget;

  return {
    onCancel: (event: SyntheticEvent<HTMLDialogElement>) => {
      if (!own(event)) return;
      // The component decides when it closes (it unmounts the dialog).
      event.preventDefault();
      cancel.current();
    },
    // The browser may close a dialog without a cancellable "cancel" (a second Escape in a row).
    onClose: (event: SyntheticEvent<HTMLDialogElement>) => {
      if (own(event)) cancel.current();
    },
    onMouseDown: (event: MouseEvent<HTMLDialogElement>) => {
      pressedOnBackdrop.current = own(event);
    },
    onClick: (event: MouseEvent<HTMLDialogElement>) => {
      // The dialog's own box is covered by its content: a click on the dialog element itself is a
      // click on the backdrop. A press that started inside and ended outside is not.
      if (own(event) && pressedOnBackdrop.current) cancel.current();
      pressedOnBackdrop.current = false;
    },
    onKeyDown: (event: KeyboardEvent<HTMLDialogElement>) => {
      const dialog = dialogRef.current;
      if (event.key !== "Tab" || !dialog) return;
      if ((event.target as Element).closest("dialog") !== dialog) return;
      const stops = tabStops(dialog);
      const first = stops[0];
      const last = stops.at(-1);
      if (!first || !last) return;
      if (event.shiftKey && document.activeElement === first) {
        event.preventDefault();
        last.focus();
      } else if (!event.shiftKey && document.activeElement === last) {
        event.preventDefault();
        first.focus();
      }
    },
  };
}
