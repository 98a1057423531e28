// The desktop session token: the shell cannot rely on the service's cookie alone, so the token
// from the sign-in answer is kept in local storage and sent as a bearer token. Outside the shell
// it is never read or written. Storage failures are ignored everywhere.

export const DESKTOP_SESSION_KEY = "quorvel.desktop_session_id";

import type { KeyValueStorage } from "@platform";

export interface DesktopTokenStore {
  /** Keeps a non-blank text, trimmed; anything else removes the token. */
  store(token: unknown): void;
  /** The token, or null when there is none, it is blank or storage is unreadable. */
  read(): string | null;
  /** Removes the token, inside the shell or not. */
  clear(): void;
}

export function createDesktopTokenStore(
  desktop: boolean,
  storage: () => KeyValueStorage | undefined,
): DesktopTokenStore {
  const attempt = <T>(action: (s: KeyValueStorage) => T): T | undefined => {
    try {
      const s = storage();
      return s ? action(s) : undefined;
    } catch {
      return undefined;
    }
  };
  const clear = () => void attempt((s) => s.removeItem(DESKTOP_SESSION_KEY));
  return {
    store(token) {
      if (!desktop) return;
      const value = typeof token === "string" ? token.trim() : "";
      if (value === "") clear();
      else attempt((s) => s.setItem(DESKTOP_SESSION_KEY, value));
    },
    read() {
      if (!desktop) return null;
      const value = attempt((s) => s.getItem(DESKTOP_SESSION_KEY))?.trim();
      return value ? value : null;
    },
    clear,
  };
}
