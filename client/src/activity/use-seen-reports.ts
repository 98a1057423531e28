// Reports the shown unseen events as seen (see SeenReports), then re-reads the log.

import { useQueryClient } from "@tanstack/react-query";
import { useEffect, useRef } from "react";
import type { ApiRequest } from "../lib/api";
import { ACTIVITY_LOG_KEY, reportSeen } from "./activity-log-query";
import type { ActivityEvent } from "./events";
import { SeenReports } from "./seen-reports";

export function useSeenReports(shown: readonly ActivityEvent[], request?: ApiRequest): void {
  const queryClient = useQueryClient();
  const reports = useRef(new SeenReports());
  const lastShown = useRef<string | null>(null);
  useEffect(() => {
    // A new answer with the same events is not a change.
    const signature = shown
      .map((event) => `${event.id}:${event.event_key}:${event.current_count}:${event.is_seen}`)
      .join("|");
    if (signature === lastShown.current) return;
    lastShown.current = signature;
    const due = reports.current.due(shown);
    if (due.length === 0) return;
    void Promise.all(
      due.map((report) =>
        reportSeen(report, request).then(
          () => true,
          () => {
            reports.current.failed(report);
            return false;
          },
        ),
      ),
    ).then((sent) => {
      if (sent.some(Boolean)) void queryClient.invalidateQueries({ queryKey: ACTIVITY_LOG_KEY });
    });
  }, [shown, queryClient, request]);
}
