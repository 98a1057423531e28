// The encryption state shared by every screen of a signed-in window.

import { createContext, useContext } from "react";

export interface EncryptionState {
  /** The session's passphrase and salt, or null. */
  key: string | null;
  salt: string | null;
  hasKey: boolean;
  /** The service holds a setup for the signed-in user (false while no user is known). */
  hasServerKey: boolean;
  serverKeyCheck: string | null;
  serverSalt: string | null;
  /** Keeps both for the window's session and has the lists decrypted again. */
  setKey: (passphrase: string, salt: string) => void;
  /** Forgets both (and every key derived from them) and has the lists read again. */
  clearKey: () => void;
  /** The key status is being fetched (false while no user is known). */
  isLoading: boolean;
}

export const EncryptionContext = createContext<EncryptionState | null>(null);

export function useEncryption(): EncryptionState {
  const state = useContext(EncryptionContext);
  if (!state) throw new Error("useEncryption needs an EncryptionProvider above it");
  return state;
}
