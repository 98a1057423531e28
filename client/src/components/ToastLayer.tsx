// The toasts, kept above every modal dialog: a modal <dialog> sits in the browser's top layer,
// above any z-index, so the toasts live in a manual popover (also in the top layer) that is
// raised again each time a modal dialog opens. Without the popover API they stay in the page.
// Every toast can be dismissed with its close button.

import { useEffect, useRef } from "react";
import { useTranslation } from "react-i18next";
import { Toaster } from "sonner";
import "./toast-layer.css";

const RAISE_EVENT = "quorvel:modal-opened";

/** Called by a modal dialog once it is open: the toasts go above it. */
export function raiseToasts() {
  window.dispatchEvent(new Event(RAISE_EVENT));
}

function raise(layer: HTMLElement | null) {
  if (!layer || typeof layer.showPopover !== "function") return;
  if (layer.matches(":popover-open")) layer.hidePopover();
  layer.showPopover();
}

export function ToastLayer() {
  const { t } = useTranslation("common");
  const layer = useRef<HTMLDivElement>(null);
  useEffect(() => {
    raise(layer.current);
    const onOpened = () => raise(layer.current);
    window.addEventListener(RAISE_EVENT, onOpened);
    return () => window.removeEventListener(RAISE_EVENT, onOpened);
  }, []);
  return (
    <div ref={layer} className="toast-layer" popover="manual">
      <Toaster
        theme="system"
        closeButton
        toastOptions={{ closeButtonAriaLabel: t("toasts.dismiss", "Dismiss") }}
      />
    </div>
  );
}
