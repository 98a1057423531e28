// Whether people may create accounts: when the service allows it, or while there is nobody yet.

import { queryOptions, useQuery } from "@tanstack/react-query";
import { apiRequest } from "../api";

export interface SelfRegistration {
  enabled: boolean;
  user_count: number;
}

export const selfRegistrationQuery = () =>
  queryOptions({
    queryKey: ["auth", "self-registration"],
    queryFn: () => apiRequest<SelfRegistration>("/auth/self-registration"),
    retry: false,
  });

export function registrationOffered(answer: SelfRegistration | null | undefined): boolean {
  return answer?.enabled === true || answer?.user_count === 0;
}

export function useRegistrationOffered(): boolean {
  return registrationOffered(useQuery(selfRegistrationQuery()).data);
}
