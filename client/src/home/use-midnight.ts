// A time that moves on only at the next local midnight (and when the window is shown again on
// another day): for orders that depend on the date and nothing finer.

import { addDays, localDayOf, localMidnight } from "@quorvel/domain";
import { useEffect, useState } from "react";

export function useMidnight(): Date {
  const [now, setNow] = useState(() => new Date());
  const day = localDayOf(now);
  useEffect(() => {
    const next = localMidnight(addDays(day, 1)).getTime() + 1000;
    const timer = window.setTimeout(() => setNow(new Date()), Math.max(1000, next - Date.now()));
    const onVisibility = () => {
      if (document.visibilityState === "visible" && localDayOf(new Date()) !== day) {
        setNow(new Date());
      }
    };
    document.addEventListener("visibilitychange", onVisibility);
    return () => {
      window.clearTimeout(timer);
      document.removeEventListener("visibilitychange", onVisibility);
    };
  }, [day]);
  return now;
}
