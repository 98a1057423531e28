import { QueryClient } from "@tanstack/react-query";

/** The page's query cache: no automatic retries and no refetch on focus; queries set their own
 * stale times. */
export function createQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: { queries: { retry: false, refetchOnWindowFocus: false } },
  });
}
