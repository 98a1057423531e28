// Today's log items for the sidebar, read here until the log-items feature offers its own hook
// for the same key: the local store's items logged today that were also created today.

import { localDayOf, localDayOfTimestamp, type LogItem } from "@quorvel/domain";
import { useQuery } from "@tanstack/react-query";
import { loadOfflineLayer } from "../offline/sync-runner/offline-layer";
import { useSyncStatus } from "../offline/sync-runner/sync-status";

export function useTodayLogItems(now: Date): LogItem[] {
  const { userId } = useSyncStatus();
  const today = localDayOf(now);
  const items = useQuery({
    queryKey: ["log-items", today],
    enabled: userId !== null,
    networkMode: "always",
    queryFn: async () =>
      userId === null
        ? { log_items: [] }
        : (await loadOfflineLayer()).readOfflineLogItemsForDate(userId, today),
  });
  return (items.data?.log_items ?? []).filter(
    (item) => localDayOfTimestamp(item.created_at) === today,
  );
}
