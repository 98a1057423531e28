// How the sync steps reach the service and learn whether the device has a network. The page uses
// the client's apiRequest and the browser's online flag; tests may provide their own.

import type { ApiRequest } from "../lib/api/api-request";

export interface SyncEnvironment {
  request: ApiRequest;
  isOnline: () => boolean;
}

let environment: SyncEnvironment | null = null;

export function setSyncEnvironment(next: SyncEnvironment | null): void {
  environment = next;
}

export async function syncEnvironment(): Promise<SyncEnvironment> {
  if (environment) return environment;
  const { apiRequest } = await import("../lib/api");
  environment = {
    request: apiRequest,
    isOnline: () => typeof navigator === "undefined" || navigator.onLine !== false,
  };
  return environment;
}
