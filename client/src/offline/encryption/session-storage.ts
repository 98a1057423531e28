// The passphrase and its salt, kept in session storage for the window's session only. Both are
// written and removed together; storage that refuses (private modes, quotas) is ignored.

import { forgetDerivedKeys } from "./derived-keys";

export const PASSPHRASE_KEY = "quorvel_encryption_key";
export const SALT_KEY = "quorvel_encryption_salt";

export interface SessionEncryption {
  key: string | null;
  salt: string | null;
}

function sessionStore(): Storage | null {
  try {
    return typeof window === "undefined" ? null : window.sessionStorage;
  } catch {
    return null;
  }
}

/** The session's passphrase and salt; both null unless both are there. */
export function readSessionEncryption(): SessionEncryption {
  try {
    const storage = sessionStore();
    const key = storage?.getItem(PASSPHRASE_KEY) ?? null;
    const salt = storage?.getItem(SALT_KEY) ?? null;
    return key !== null && salt !== null ? { key, salt } : { key: null, salt: null };
  } catch {
    return { key: null, salt: null };
  }
}

export function storeSessionEncryption(key: string, salt: string): void {
  try {
    const storage = sessionStore();
    storage?.setItem(PASSPHRASE_KEY, key);
    storage?.setItem(SALT_KEY, salt);
  } catch {
    // Kept in memory for this page all the same.
    removeSessionEncryption();
  }
}

export function removeSessionEncryption(): void {
  const storage = sessionStore();
  for (const key of [PASSPHRASE_KEY, SALT_KEY]) {
    try {
      storage?.removeItem(key);
    } catch {
      // Nothing more to do: the session's end removes it.
    }
  }
}

/** Forgets the passphrase: its session storage and the keys derived from it (sign-out). */
export function forgetSessionEncryption(): void {
  forgetDerivedKeys();
  removeSessionEncryption();
}
