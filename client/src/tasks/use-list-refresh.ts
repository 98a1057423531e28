// The list's buckets depend on the day: re-read it just after local midnight and whenever the
// window becomes visible again.

import { useQueryClient } from "@tanstack/react-query";
import { useEffect } from "react";
import { TODOS_KEY } from "./todo-mutations";

/** Milliseconds from `now` to 00:00:01 of the next local day. */
export function untilAfterMidnight(now: Date): number {
  const next = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1, 0, 0, 1);
  return next.getTime() - now.getTime();
}

export function useListRefresh(): void {
  const queryClient = useQueryClient();
  useEffect(() => {
    const refresh = () => void queryClient.invalidateQueries({ queryKey: TODOS_KEY });
    let timer = 0;
    const schedule = () => {
      timer = window.setTimeout(() => {
        refresh();
        schedule();
      }, untilAfterMidnight(new Date()));
    };
    const onVisibility = () => {
      if (document.visibilityState === "visible") refresh();
    };
    schedule();
    document.addEventListener("visibilitychange", onVisibility);
    return () => {
      window.clearTimeout(timer);
      document.removeEventListener("visibilitychange", onVisibility);
    };
  }, [queryClient]);
}
