// Signing out: tell the service, then, whatever it answered, drop everything this window knows
// about the user and start again from the sign-in page.

import type { QueryClient } from "@tanstack/react-query";
import { apiRequest, clearDesktopToken, type ApiRequest } from "../api";
import { withBasePath } from "../build-constants";
import { forgetKeptUser } from "./current-user";
import { userStore } from "./user-store";

export const SIGN_OUT_TIMEOUT_MS = 5_000;

export interface SignOutOptions {
  queryClient: QueryClient;
  request?: ApiRequest;
  clearToken?: () => void;
  forgetPassphrase?: () => void;
  /** Forgets the kept user, so that the next start without the service shows the sign-in page. */
  forgetUser?: () => Promise<void>;
  timeoutMs?: number;
  /** A full page load, so no state of the signed-in user survives. */
  navigate?: (url: string) => void;
}

export async function signOut({
  queryClient,
  request = apiRequest,
  clearToken = clearDesktopToken,
  forgetPassphrase = () => userStore().forgetPassphrase(),
  forgetUser = forgetKeptUser,
  timeoutMs = SIGN_OUT_TIMEOUT_MS,
  navigate = (url) => window.location.assign(url),
}: SignOutOptions): Promise<void> {
  try {
    // A short limit: signing out must work when the service cannot be reached.
    await request("/auth/logout", { method: "POST", timeoutMs });
  } catch {
    // Signed out locally all the same.
  }
  clearToken();
  forgetPassphrase();
  await forgetUser();
  queryClient.clear();
  navigate(withBasePath("/login"));
}
