// A long list is drawn a slice at a time: the first rows paint at once and the rest follow in
// low-priority steps, so thousands of tasks never hold the first paint of the home screen.

import { startTransition, useEffect, useState } from "react";

export const NEXT_SLICE = 400;

/** Rows enough to fill the window (a row is at least this tall), and a few more. */
const ROW_HEIGHT_AT_LEAST = 32;

/** The first slice: what fills the window, so the first paint draws no row nobody sees. */
export function firstSlice(
  windowHeight = typeof window === "undefined" ? 820 : window.innerHeight,
) {
  return Math.ceil(Math.max(windowHeight, 400) / ROW_HEIGHT_AT_LEAST) + 4;
}

/** How many of `total` items to draw now; grows to `total` over the following frames. */
export function useProgressiveCount(total: number): number {
  const [shown, setShown] = useState(firstSlice);
  useEffect(() => {
    if (shown >= total) return;
    const timer = setTimeout(() => {
      startTransition(() => setShown((count) => count + NEXT_SLICE));
    }, 0);
    return () => clearTimeout(timer);
  }, [shown, total]);
  return Math.min(shown, total);
}
