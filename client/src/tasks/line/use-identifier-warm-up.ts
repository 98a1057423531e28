// Loads the language identifier's profiles as soon as the home screen opens, so the first task
// typed need not wait for them; a slow load shows a toast until they are ready.

import { useEffect } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { ENTRY_MESSAGES, warmUpIdentifier } from "../entry";

export function useIdentifierWarmUp() {
  const { t } = useTranslation("common");
  useEffect(() => {
    // Loading is shared, so a second run (another language) finds the profiles ready at once.
    void warmUpIdentifier(() => {
      const id = toast.loading(t(...ENTRY_MESSAGES.preparing), {
        duration: Number.POSITIVE_INFINITY,
      });
      return () => toast.dismiss(id);
    });
  }, [t]);
}
