// The request function the sync steps reach the service with: the page's apiRequest, or one a
// test or a simulated device provides (with its own session). Whether the device has a network
// comes from the platform's connectivity.

import type { ApiRequest } from "../lib/api/api-request";

let provided: ApiRequest | null = null;

export function setSyncRequest(request: ApiRequest | null): void {
  provided = request;
}

export async function syncRequest(): Promise<ApiRequest> {
  if (provided) return provided;
  const { apiRequest } = await import("../lib/api");
  provided = apiRequest;
  return provided;
}
