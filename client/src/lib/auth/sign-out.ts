// Signing out: tell the service, then, whatever it answered, drop everything this window knows
// about the user and start again from the sign-in page.

import type { QueryClient } from "@tanstack/react-query";
import { apiRequest, clearDesktopToken, type ApiRequest } from "../api";
import { withBasePath } from "../build-constants";
import { forgetDerivedKeys } from "../../offline/encryption/derived-keys";
import { forgetKeptUser } from "./current-user";

export const SIGN_OUT_TIMEOUT_MS = 5_000;

// The encryption passphrase and its salt live only in session storage and go together.
const ENCRYPTION_SESSION_KEYS = ["quorvel_encryption_key", "quorvel_encryption_salt"];

export function forgetEncryptionPassphrase(): void {
  forgetDerivedKeys();
  for (const key of ENCRYPTION_SESSION_KEYS) {
    try {
      window.sessionStorage.removeItem(key);
    } catch {
      // Storage may be unavailable; the window's session ends its values anyway.
    }
  }
}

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
  forgetPassphrase = forgetEncryptionPassphrase,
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
