// Encrypted fields: Fernet tokens (version 0x80) under the key derived from the passphrase and
// the salt. The timestamp is written but never checked: tokens do not expire.

import { fromBase64Url, toBase64Url, utf8Bytes, utf8Text } from "./bytes";
import { deriveItemKey, type DeriveOptions } from "./derived-keys";

export const TOKEN_TOO_SHORT = "Token too short";
export const INVALID_VERSION = "Invalid Fernet version";
export const HMAC_FAILED = "HMAC verification failed";
export const AES_FAILED = "AES-CBC decryption failed";
/** Text that is not base64 at all cannot be measured, let alone verified. */
export const NOT_BASE64 = "Token is not base64";

const VERSION = 0x80;
const HEADER_BYTES = 25; // version, 8-byte time, 16-byte IV
const HMAC_BYTES = 32;
const MIN_TOKEN_BYTES = HEADER_BYTES + 16 + HMAC_BYTES;

/** Every token made today begins with these characters (version byte and a 2020s-era time). */
const TOKEN_PREFIX = "gAAAAA";

export function looksEncrypted(text: unknown): boolean {
  return typeof text === "string" && text.startsWith(TOKEN_PREFIX);
}

export async function encryptField(
  passphrase: string,
  text: string,
  saltHex: string,
  options?: DeriveOptions,
): Promise<string> {
  const { signingKey, encryptionKey } = await deriveItemKey(passphrase, saltHex, options);
  const iv = crypto.getRandomValues(new Uint8Array(16));
  const ciphertext = new Uint8Array(
    await crypto.subtle.encrypt({ name: "AES-CBC", iv }, encryptionKey, utf8Bytes(text)),
  );
  const signed = new Uint8Array(HEADER_BYTES + ciphertext.length);
  const view = new DataView(signed.buffer);
  signed[0] = VERSION;
  view.setBigUint64(1, BigInt(Math.floor(Date.now() / 1000)));
  signed.set(iv, 9);
  signed.set(ciphertext, HEADER_BYTES);
  const hmac = new Uint8Array(await crypto.subtle.sign("HMAC", signingKey, signed));
  const token = new Uint8Array(signed.length + HMAC_BYTES);
  token.set(signed);
  token.set(hmac, signed.length);
  return toBase64Url(token);
}

/** Whether the text is a token of this passphrase and salt: the right shape, and an HMAC that
 * verifies with the derived signing key. Text that merely starts like a token is not one. */
export async function isOwnToken(
  passphrase: string,
  text: unknown,
  saltHex: string,
  options?: DeriveOptions,
): Promise<boolean> {
  if (!looksEncrypted(text)) return false;
  const bytes = fromBase64Url(text as string);
  if (!bytes || bytes.length < MIN_TOKEN_BYTES || bytes[0] !== VERSION) return false;
  const { signingKey } = await deriveItemKey(passphrase, saltHex, options);
  const signedEnd = bytes.length - HMAC_BYTES;
  return crypto.subtle.verify(
    "HMAC",
    signingKey,
    bytes.subarray(signedEnd),
    bytes.subarray(0, signedEnd),
  );
}

export async function decryptField(
  passphrase: string,
  token: string,
  saltHex: string,
  options?: DeriveOptions,
): Promise<string> {
  const bytes = fromBase64Url(token);
  if (!bytes) throw new Error(NOT_BASE64);
  if (bytes.length < MIN_TOKEN_BYTES) throw new Error(TOKEN_TOO_SHORT);
  if (bytes[0] !== VERSION) throw new Error(INVALID_VERSION);
  const { signingKey, encryptionKey } = await deriveItemKey(passphrase, saltHex, options);
  const signedEnd = bytes.length - HMAC_BYTES;
  const valid = await crypto.subtle.verify(
    "HMAC",
    signingKey,
    bytes.subarray(signedEnd),
    bytes.subarray(0, signedEnd),
  );
  if (!valid) throw new Error(HMAC_FAILED);
  let plain: ArrayBuffer;
  try {
    plain = await crypto.subtle.decrypt(
      { name: "AES-CBC", iv: bytes.subarray(9, HEADER_BYTES) },
      encryptionKey,
      bytes.subarray(HEADER_BYTES, signedEnd),
    );
  } catch {
    throw new Error(AES_FAILED);
  }
  return utf8Text(new Uint8Array(plain));
}
