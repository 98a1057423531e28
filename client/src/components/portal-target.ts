// Where floating layers (the passphrase dialog) are put. A modal <dialog> makes everything outside
// it inert, so a layer opened from inside one must be put inside it to stay usable; the page body
// otherwise.

import { createContext, useContext } from "react";

export const PortalTargetContext = createContext<HTMLElement | null>(null);

/** The element a layer opened here should be portalled into. */
export function usePortalTarget(): HTMLElement {
  return useContext(PortalTargetContext) ?? document.body;
}
