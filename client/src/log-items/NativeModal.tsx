// A modal frame on the platform's own dialog element: shown with showModal(), so the rest of the
// page is inert and the focus stays inside; Escape asks the owner to cancel; the focus goes back
// to whatever opened it.

import { useLayoutEffect, useRef, type ReactNode } from "react";

export interface NativeModalProps {
  /** The id of the element that names the dialog. */
  labelledBy: string;
  describedBy?: string;
  className?: string;
  /** Escape, or the platform closing the dialog on its own. */
  onCancel: () => void;
  children: ReactNode;
}

export function NativeModal({
  labelledBy,
  describedBy,
  className,
  onCancel,
  children,
}: NativeModalProps) {
  const ref = useRef<HTMLDialogElement>(null);
  const cancel = useRef(onCancel);
  useLayoutEffect(() => {
    cancel.current = onCancel;
  });

  useLayoutEffect(() => {
    const dialog = ref.current;
    const opener = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    // The platform may close a modal by itself (a repeated Escape): the owner hears a cancel.
    const onClosed = () => cancel.current();
    dialog?.addEventListener("close", onClosed);
    if (dialog && !dialog.open) dialog.showModal();
    return () => {
      // Closed by its owner (unmounted): not a cancel.
      dialog?.removeEventListener("close", onClosed);
      if (dialog?.open) dialog.close();
      if (opener?.isConnected) opener.focus();
    };
  }, []);

  return (
    <dialog
      ref={ref}
      className={className}
      aria-labelledby={labelledBy}
      aria-describedby={describedBy}
      onCancel={(event) => {
        event.preventDefault();
        cancel.current();
      }}
    >
      {children}
    </dialog>
  );
}
