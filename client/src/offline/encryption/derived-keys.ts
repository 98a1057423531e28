// The Fernet key of a passphrase and salt: PBKDF2-HMAC-SHA-256, 600,000 iterations, 32 bytes,
// the first half signing (HMAC-SHA-256), the second half encrypting (AES-128-CBC). A derivation
// costs a noticeable fraction of a second, so each (passphrase, salt) is derived once per window
// session: the promise itself is kept, and a list of private items decrypted at once waits on a
// single derivation.

import { hexToBytes, utf8Bytes } from "./bytes";

export const PBKDF2_ITERATIONS = 600_000;

export interface ItemKey {
  signingKey: CryptoKey;
  encryptionKey: CryptoKey;
}

async function derive(passphrase: string, saltHex: string): Promise<ItemKey> {
  const material = await crypto.subtle.importKey("raw", utf8Bytes(passphrase), "PBKDF2", false, [
    "deriveBits",
  ]);
  const bits = new Uint8Array(
    await crypto.subtle.deriveBits(
      { name: "PBKDF2", hash: "SHA-256", salt: hexToBytes(saltHex), iterations: PBKDF2_ITERATIONS },
      material,
      256,
    ),
  );
  const [signingKey, encryptionKey] = await Promise.all([
    crypto.subtle.importKey("raw", bits.slice(0, 16), { name: "HMAC", hash: "SHA-256" }, false, [
      "sign",
      "verify",
    ]),
    crypto.subtle.importKey("raw", bits.slice(16), "AES-CBC", false, ["encrypt", "decrypt"]),
  ]);
  return { signingKey, encryptionKey };
}

// A session rarely sees more than one or two passphrases; a few more (mistyped unlocks) are kept
// so that retrying the right one stays quick, the oldest dropped first.
const MAX_CACHED = 8;
const cache = new Map<string, Promise<ItemKey>>();

export interface DeriveOptions {
  /** Derive afresh and keep nothing (for measuring what the cache saves). */
  bypassCache?: boolean;
}

export function deriveItemKey(
  passphrase: string,
  saltHex: string,
  options: DeriveOptions = {},
): Promise<ItemKey> {
  if (options.bypassCache) return derive(passphrase, saltHex);
  const id = JSON.stringify([passphrase, saltHex]);
  const known = cache.get(id);
  if (known) return known;
  const derived = derive(passphrase, saltHex);
  cache.set(id, derived);
  // A failed derivation (a malformed salt) is not remembered.
  derived.catch(() => {
    if (cache.get(id) === derived) cache.delete(id);
  });
  if (cache.size > MAX_CACHED) cache.delete(cache.keys().next().value as string);
  return derived;
}

/** Drops every derived key of this window, together with the passphrases they are filed under. */
export function forgetDerivedKeys(): void {
  cache.clear();
}
