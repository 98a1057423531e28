// Signing out: tell the service, then, whatever it answered, drop everything this window knows
// about the user and start again from the sign-in page.

import type { QueryClient } from "@tanstack/react-query";
import { apiRequest, clearDesktopToken, type ApiRequest } from "../api";
import { withBasePath } from "../build-constants";
import { forgetDerivedKeys } from "../../offline/encryption/derived-keys";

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
  /** A full page load, so no state of the signed-in user survives. */
  navigate?: (url: string) => void;
}

export async function signOut({
  queryClient,
  request = apiRequest,
  clearToken = clearDesktopToken,
  forgetPassphrase = forgetEncryptionPassphrase,
  navigate = (url) => window.location.assign(url),
}: SignOutOptions): Promise<void> {
  try {
    await request("/auth/logout", { method: "POST" });
  } catch {
    // Signed out locally all the same.
  }
  clearToken();
  forgetPassphrase();
  queryClient.clear();
  navigate(withBasePath("/login"));
}
