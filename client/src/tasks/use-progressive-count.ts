// A long list is drawn a slice at a time: the first rows paint at once and the rest follow in
// low-priority steps, so thousands of tasks never hold the first paint of the home screen.

import { startTransition, useEffect, useState } from "react";

export const FIRST_SLICE = 60;
export const NEXT_SLICE = 400;

/** How many of `total` items to draw now; grows to `total` over the following frames. */
export function useProgressiveCount(total: number): number {
  const [shown, setShown] = useState(FIRST_SLICE);
  useEffect(() => {
    if (shown >= total) return;
    const timer = setTimeout(() => {
      startTransition(() => setShown((count) => count + NEXT_SLICE));
    }, 0);
    return () => clearTimeout(timer);
  }, [shown, total]);
  return Math.min(shown, total);
}
