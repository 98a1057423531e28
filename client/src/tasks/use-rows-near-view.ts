// A long list draws only the rows near the view: the first rows fill the window, and more are
// drawn as the list's end comes within a few screens of it. Rows once drawn stay (drag and drop,
// focus and the details dialog rely on them). Until drawn, the rest is a block of the height the
// rows would take, so the page's length and the sections below stay where they will be.

import { startTransition, useEffect, useLayoutEffect, useRef, useState } from "react";

/** Rows drawn at least each time the end comes near. */
const NEXT_ROWS = 100;

/** A row is at least this tall; the estimate of undrawn rows until drawn ones are measured. */
const ROW_HEIGHT_AT_LEAST = 32;

/** How far below the window, in window heights, rows are drawn ahead. */
const SCREENS_AHEAD = 2;

/** The first rows: what fills the window, so the first paint draws no row nobody sees. */
export function firstSlice(
  windowHeight = typeof window === "undefined" ? 820 : window.innerHeight,
) {
  return Math.ceil(Math.max(windowHeight, 400) / ROW_HEIGHT_AT_LEAST) + 4;
}

/** How many rows to draw next, when the undrawn rest begins `restTop` pixels below the window's
 * top: enough to reach `SCREENS_AHEAD` screens below the window, at least `NEXT_ROWS`. */
function rowsToAdd(restTop: number, windowHeight: number, rowHeight: number): number {
  const reach = windowHeight * (1 + SCREENS_AHEAD) - restTop;
  return Math.max(NEXT_ROWS, Math.ceil(reach / Math.max(rowHeight, 1)));
}

export interface RowsNearView {
  /** How many of the items to draw. */
  shown: number;
  /** The list's element, whose drawn rows give the estimate of a row's height. */
  listRef: React.RefObject<HTMLUListElement | null>;
  /** The block standing in for the undrawn rows. */
  restRef: React.RefObject<HTMLDivElement | null>;
  /** Its height in pixels (0 when every row is drawn). */
  restHeight: number;
}

export function useRowsNearView(total: number): RowsNearView {
  const [drawn, setDrawn] = useState(firstSlice);
  const [rowHeight, setRowHeight] = useState(46);
  const listRef = useRef<HTMLUListElement | null>(null);
  const restRef = useRef<HTMLDivElement | null>(null);
  const shown = Math.min(drawn, total);

  useLayoutEffect(() => {
    const list = listRef.current;
    if (!list || shown === 0 || shown >= total) return;
    const measured = list.getBoundingClientRect().height / shown;
    if (measured > 0 && Math.abs(measured - rowHeight) > 1) setRowHeight(measured);
  }, [shown, total, rowHeight]);

  useEffect(() => {
    const rest = restRef.current;
    if (!rest || shown >= total || typeof IntersectionObserver === "undefined") return;
    // A new observer after each growth reports at once whether the rest is still near.
    const observer = new IntersectionObserver(
      (entries) => {
        const entry = entries[entries.length - 1];
        if (!entry?.isIntersecting) return;
        const add = rowsToAdd(entry.boundingClientRect.top, window.innerHeight, rowHeight);
        startTransition(() => setDrawn((count) => Math.min(total, Math.max(count, shown) + add)));
      },
      { rootMargin: `0px 0px ${SCREENS_AHEAD * 100}% 0px` },
    );
    observer.observe(rest);
    return () => observer.disconnect();
  }, [shown, total, rowHeight]);

  return { shown, listRef, restRef, restHeight: Math.max(0, total - shown) * rowHeight };
}
