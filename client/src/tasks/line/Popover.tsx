// A button that opens a small panel beside it. The panel closes on Escape (the focus goes back to
// the button), on a press outside it and when the focus leaves it with Tab.

import {
  createContext,
  useContext,
  useEffect,
  useId,
  useRef,
  useState,
  type ReactNode,
} from "react";

const CloseContext = createContext<() => void>(() => undefined);

/** Inside a popover's panel: closes it and gives the focus back to its button. */
export const usePopoverClose = () => useContext(CloseContext);

export interface PopoverProps {
  /** The accessible name of the button and the panel. */
  label: string;
  /** What the button shows; the label when absent. */
  trigger?: ReactNode;
  triggerClassName?: string;
  disabled?: boolean;
  /** Which edge of the button the panel lines up with. */
  align?: "start" | "end";
  /** The panel's content; `usePopoverClose` inside it closes the panel. */
  children: ReactNode;
}

export function Popover({
  label,
  trigger,
  triggerClassName = "line-chip",
  disabled = false,
  align = "start",
  children,
}: PopoverProps) {
  const [open, setOpen] = useState(false);
  const panelId = useId();
  const button = useRef<HTMLButtonElement>(null);
  const panel = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open) return;
    const first =
      panel.current?.querySelector<HTMLElement>("[data-autofocus]") ??
      panel.current?.querySelector<HTMLElement>("button:not([disabled]), input");
    first?.focus();
    const closeOutside = (event: PointerEvent) => {
      const target = event.target as Node;
      if (!panel.current?.contains(target) && !button.current?.contains(target)) setOpen(false);
    };
    document.addEventListener("pointerdown", closeOutside);
    return () => document.removeEventListener("pointerdown", closeOutside);
  }, [open]);

  const close = () => {
    setOpen(false);
    button.current?.focus();
  };

  return (
    <div className="line-popover">
      <button
        ref={button}
        type="button"
        className={triggerClassName}
        aria-haspopup="dialog"
        aria-expanded={open}
        aria-controls={open ? panelId : undefined}
        aria-label={trigger ? label : undefined}
        disabled={disabled}
        onClick={() => setOpen((shown) => !shown)}
      >
        {trigger ?? label}
      </button>
      {open && (
        <div
          ref={panel}
          id={panelId}
          role="dialog"
          aria-label={label}
          className="line-popover-panel"
          data-align={align}
          onKeyDown={(event) => {
            if (event.key === "Escape") {
              event.preventDefault();
              event.stopPropagation();
              close();
            }
          }}
          onBlur={(event) => {
            const next = event.relatedTarget as Node | null;
            if (next && !panel.current?.contains(next) && !button.current?.contains(next)) {
              setOpen(false);
            }
          }}
        >
          <CloseContext.Provider value={close}>{children}</CloseContext.Provider>
        </div>
      )}
    </div>
  );
}
