// The toasts, kept above every modal dialog and usable while one is open. A modal <dialog> sits in
// the browser's top layer, above any z-index, and makes everything outside it inert, a popover in
// the top layer too. So the toasts live in a manual popover that is put inside the topmost open
// modal dialog (and back into the page when none is left) and shown again there, which raises it
// above that dialog. Without the popover API they stay in the page's flow, inside the dialog.
// Every toast can be dismissed with its close button.

import { useEffect, useState } from "react";
import { createPortal } from "react-dom";
import { useTranslation } from "react-i18next";
import { Toaster } from "sonner";
import "./toast-layer.css";

const LAYER_CLASS = "toast-layer";

/** Whether an element belongs to the toasts (a dialog's Tab cycle leaves them out). */
export const isInToastLayer = (element: Element) => element.closest(`.${LAYER_CLASS}`) !== null;

const isModal = (dialog: HTMLDialogElement) => {
  try {
    return dialog.isConnected && dialog.matches(":modal");
  } catch {
    return dialog.isConnected && dialog.open;
  }
};

function show(layer: HTMLElement) {
  if (typeof layer.showPopover !== "function") return;
  if (layer.matches(":popover-open")) layer.hidePopover();
  layer.showPopover();
}

/** Follows the open modal dialogs and keeps the layer inside the last one opened. */
function followModals(layer: HTMLElement): () => void {
  // The open modal dialogs in the order they opened: the last one is on top.
  let open: HTMLDialogElement[] = [];
  const place = () => {
    open = open.filter(isModal);
    for (const dialog of document.querySelectorAll("dialog")) {
      if (!open.includes(dialog) && isModal(dialog)) open.push(dialog);
    }
    const home = open.at(-1) ?? document.body;
    // Moving the popover hides it; shown again, it is the top layer's last entry.
    if (layer.parentElement !== home) home.append(layer);
    if (!layer.matches(":popover-open")) show(layer);
  };
  place();
  const observer = new MutationObserver((records) => {
    // Most changes of the page are neither a dialog opening or closing nor the removal of one.
    const dialogChanged =
      records.some((record) => record.type === "attributes") ||
      open.some((dialog) => !isModal(dialog)) ||
      !layer.isConnected;
    if (dialogChanged) place();
  });
  observer.observe(document.documentElement, {
    subtree: true,
    childList: true,
    attributes: true,
    attributeFilter: ["open"],
  });
  return () => {
    observer.disconnect();
    layer.remove();
  };
}

export function ToastLayer() {
  const { t } = useTranslation("common");
  // The layer's element is the component's own, outside the tree React arranges, so it can move
  // between the page and the dialogs while the toasts in it stay as they are.
  const [layer] = useState(() => {
    const element = document.createElement("div");
    element.className = LAYER_CLASS;
    element.setAttribute("popover", "manual");
    return element;
  });
  useEffect(() => followModals(layer), [layer]);
  return createPortal(
    <Toaster
      theme="system"
      closeButton
      toastOptions={{ closeButtonAriaLabel: t("toasts.dismiss", "Dismiss") }}
    />,
    layer,
  );
}
