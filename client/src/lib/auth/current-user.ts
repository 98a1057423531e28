// The current-user query ["me"]: GET "/auth/me"; a 401 means signed out (null), not an error.

import { queryOptions, useQuery } from "@tanstack/react-query";
import { ApiError, apiRequest, type ApiRequest } from "../api";
import type { User } from "./user";

export const CURRENT_USER_KEY = ["me"] as const;
const FIVE_MINUTES = 5 * 60 * 1000;

export async function fetchCurrentUser(request: ApiRequest = apiRequest): Promise<User | null> {
  try {
    const answer = await request<{ user?: User | null } | null>("/auth/me");
    return answer?.user ?? null;
  } catch (error) {
    if (error instanceof ApiError && error.status === 401) return null;
    throw error;
  }
}

export const currentUserQuery = () =>
  queryOptions({
    queryKey: CURRENT_USER_KEY,
    queryFn: () => fetchCurrentUser(),
    staleTime: FIVE_MINUTES,
    retry: false,
  });

export function useCurrentUser() {
  return useQuery(currentUserQuery());
}
