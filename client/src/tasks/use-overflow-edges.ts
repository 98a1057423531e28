// Marks a horizontally scrolling strip with which of its ends hide more (`data-more-before`,
// `data-more-after`), so its style can fade those ends: a tab cut off at the edge then reads as
// "more this way", not as a broken label. Keeps the current item in view as it changes.

import { useCallback, useEffect, useRef } from "react";

function mark(strip: HTMLElement) {
  const hiddenBefore = strip.scrollLeft > 1;
  const hiddenAfter = strip.scrollLeft + strip.clientWidth < strip.scrollWidth - 1;
  strip.toggleAttribute("data-more-before", hiddenBefore);
  strip.toggleAttribute("data-more-after", hiddenAfter);
}

/** A ref for the strip (positioned, so that it is its items' offset parent); `current` names
 * the item to keep in view (a selector inside it), checked again whenever `key` changes. */
export function useOverflowEdges<T extends HTMLElement>(current: string, key: unknown) {
  const strip = useRef<T | null>(null);
  const cleanup = useRef<(() => void) | null>(null);

  const ref = useCallback((element: T | null) => {
    cleanup.current?.();
    cleanup.current = null;
    strip.current = element;
    if (!element) return;
    const update = () => mark(element);
    update();
    element.addEventListener("scroll", update, { passive: true });
    const resized = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(update);
    resized?.observe(element);
    cleanup.current = () => {
      element.removeEventListener("scroll", update);
      resized?.disconnect();
    };
  }, []);

  useEffect(() => {
    const element = strip.current;
    const item = element?.querySelector<HTMLElement>(current);
    if (!element || !item) return;
    // Only the strip scrolls, the page stays where it is; the strip is the items' offset parent.
    const start = item.offsetLeft;
    const end = start + item.offsetWidth;
    if (start < element.scrollLeft) element.scrollLeft = start;
    else if (end > element.scrollLeft + element.clientWidth) {
      element.scrollLeft = end - element.clientWidth;
    }
    mark(element);
  }, [current, key]);

  return ref;
}
