// The local drag order: the own task ids in the order the user dropped them into. The stream lays
// its rows out in that order at once and keeps it until the task list shows the same order (the
// service has answered and the change feed has brought the new positions into the local store);
// a failed reorder drops it, so the list falls back to the stored order.

import { showsDragOrder, type Todo } from "@quorvel/domain";
import { useCallback, useState } from "react";

interface Held {
  ids: number[];
  /** The reorder request has succeeded; until then the list may still show the old order. */
  settled: boolean;
}

export function useDragOrder(active: readonly Todo[]) {
  const [held, setHeld] = useState<Held | null>(null);

  // Let go as soon as the list has caught up (set while rendering, so no frame shows it held).
  const caughtUp = held !== null && held.settled && showsDragOrder(active, held.ids);
  if (caughtUp) setHeld(null);

  /** Holds `ids` while `request` (the reorder) runs; a later drop replaces it. */
  const hold = useCallback((ids: number[], request: Promise<boolean>) => {
    const mine: Held = { ids, settled: false };
    setHeld(mine);
    void request.then((ok) =>
      setHeld((current) => (current !== mine ? current : ok ? { ids, settled: true } : null)),
    );
  }, []);

  return { order: caughtUp ? null : (held?.ids ?? null), hold };
}
