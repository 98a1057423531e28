// The tasks created offline whose date parsing is still owed, held in memory for the session, and
// the hook that settles them whenever the client is online: each owed text is parsed and the task
// updated with its title and dates; a failure leaves it owed.

import { useEffect } from "react";
import { apiRequest } from "../lib/api";
import { useSyncStatus } from "../offline/sync-runner/sync-status";
import { DeferredParses, entryParseDeps, parseEntry } from "./entry";
import { useTaskOperations } from "./use-task-operations";

export const deferredParses = new DeferredParses();

export function useDeferredParsing(): void {
  const { online } = useSyncStatus();
  const { update } = useTaskOperations();
  useEffect(() => {
    if (!online || deferredParses.pending().length === 0) return;
    void deferredParses.settle({
      isOnline: () => online,
      parse: (text) => parseEntry(text, entryParseDeps(apiRequest)),
      update: async (id, fields) => {
        if (!(await update(id, { ...fields }))) throw new Error("The task could not be updated");
      },
      log: (message, error) => console.warn(message, error),
    });
  }, [online, update]);
}
