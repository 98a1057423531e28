// A modal dialog over the native <dialog>: focus moves into it, Escape closes it, and the
// page behind is inert while it is open.

import { useEffect, useId, useRef, type ReactNode } from "react";

export function Dialog({
  title,
  description,
  onClose,
  children,
}: {
  title: string;
  description?: string;
  onClose: () => void;
  children: ReactNode;
}) {
  const ref = useRef<HTMLDialogElement>(null);
  const id = useId();
  useEffect(() => {
    const dialog = ref.current;
    if (dialog && !dialog.open && typeof dialog.showModal === "function") dialog.showModal();
  }, []);
  return (
    <dialog
      ref={ref}
      className="goal-dialog"
      aria-labelledby={`${id}-title`}
      aria-describedby={description ? `${id}-text` : undefined}
      onClose={onClose}
      onCancel={(event) => {
        event.preventDefault();
        onClose();
      }}
    >
      <h2 id={`${id}-title`}>{title}</h2>
      {description && (
        <p id={`${id}-text`} className="goal-muted">
          {description}
        </p>
      )}
      {children}
    </dialog>
  );
}
