// Invalidates every query when the local day changes: checked every minute and whenever the page
// becomes visible again (a laptop may sleep across midnight).

import type { QueryClient } from "@tanstack/react-query";

const MINUTE = 60_000;

export function startOfLocalDay(now: Date): number {
  return new Date(now.getFullYear(), now.getMonth(), now.getDate()).getTime();
}

export interface DayChangeHost {
  now: () => Date;
  setInterval: (run: () => void, ms: number) => unknown;
  clearInterval: (handle: unknown) => void;
  onVisible: (run: () => void) => () => void;
}

/** Starts the check; returns the stop function. */
export function watchDayChange(onChange: () => void, host: DayChangeHost): () => void {
  let seen = startOfLocalDay(host.now());
  const check = () => {
    const today = startOfLocalDay(host.now());
    if (today !== seen) {
      seen = today;
      onChange();
    }
  };
  const timer = host.setInterval(check, MINUTE);
  const stopVisible = host.onVisible(check);
  return () => {
    host.clearInterval(timer);
    stopVisible();
  };
}

export function watchDayChangeInPage(queryClient: QueryClient): () => void {
  return watchDayChange(() => void queryClient.invalidateQueries(), {
    now: () => new Date(),
    setInterval: (run, ms) => window.setInterval(run, ms),
    clearInterval: (handle) => window.clearInterval(handle as number),
    onVisible: (run) => {
      const listener = () => {
        if (document.visibilityState === "visible") run();
      };
      document.addEventListener("visibilitychange", listener);
      return () => document.removeEventListener("visibilitychange", listener);
    },
  });
}
