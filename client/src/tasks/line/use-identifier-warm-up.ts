// Loads the language identifier's profiles once the home screen has opened: its first task rows
// are painted, or a moment passed with its list loaded (an empty list, or a new device whose
// first download is still on its way), so the first task typed need not wait for them; a slow load
// shows a toast until they are ready. Parsing the profiles earlier would hold up the first rows.

import { useEffect } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { ENTRY_MESSAGES, warmUpIdentifier } from "../entry";
import { whenFirstTaskRow } from "../first-row-mark";

/** How long the home screen may go without rows before the warm-up starts anyway. */
const WITHOUT_ROWS_MS = 2_500;

/** Runs `start` once, after the first rows' frame is painted or after a while without rows. */
function whenOpened(start: () => void): () => void {
  let ended = false;
  let triggered = false;
  let frame = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const once = () => {
    if (ended || triggered) return;
    triggered = true;
    clearTimeout(fallback);
    frame = requestAnimationFrame(() => {
      timer = setTimeout(() => ended || start(), 0);
    });
  };
  const fallback = setTimeout(once, WITHOUT_ROWS_MS);
  void whenFirstTaskRow().then(once);
  return () => {
    ended = true;
    clearTimeout(fallback);
    clearTimeout(timer);
    cancelAnimationFrame(frame);
  };
}

export function useIdentifierWarmUp(opened: boolean) {
  const { t } = useTranslation("common");
  useEffect(() => {
    if (!opened) return;
    // Loading is shared, so a second run (another language) finds the profiles ready at once.
    return whenOpened(
      () =>
        void warmUpIdentifier(() => {
          const id = toast.loading(t(...ENTRY_MESSAGES.preparing), {
            duration: Number.POSITIVE_INFINITY,
          });
          return () => toast.dismiss(id);
        }),
    );
  }, [opened, t]);
}
