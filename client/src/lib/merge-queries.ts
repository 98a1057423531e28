// The merge of an online query with the query of its saved copy: the current-user query and the
// offline-first reads of the offline layer show one state.

import type { UseQueryResult } from "@tanstack/react-query";
import { isOfflineError } from "./api/network-failure";

/** The one state a screen reads. */
export interface MergedQueryState<T> {
  data: T | undefined;
  error: Error | null;
  status: "pending" | "error" | "success";
  isPending: boolean;
  isLoading: boolean;
  isError: boolean;
  isSuccess: boolean;
  isFetching: boolean;
  refetch: () => Promise<unknown>;
}

/** The fields of the online query's state the merge looks at. */
export type OnlineQueryState<T> = Pick<
  UseQueryResult<T>,
  "data" | "error" | "status" | "isPending" | "isLoading" | "isSuccess" | "isFetching" | "refetch"
>;

/** Online state first, the saved copy as the fallback; an offline error is hidden while the
 * saved copy shows. A cached value of null means "nothing saved". */
export function mergeOnlineAndCached<T>(
  online: OnlineQueryState<T>,
  cached: Pick<UseQueryResult<T | null>, "data">,
): MergedQueryState<T> {
  const data: T | undefined = online.data !== undefined ? online.data : (cached.data ?? undefined);
  const hasData = data !== undefined;
  const error = hasData && isOfflineError(online.error) ? null : online.error;
  return {
    data,
    error,
    status: hasData ? "success" : online.status,
    isPending: hasData ? false : online.isPending,
    isLoading: hasData ? false : online.isLoading,
    isError: error !== null,
    isSuccess: hasData || online.isSuccess,
    isFetching: online.isFetching,
    refetch: online.refetch,
  };
}
