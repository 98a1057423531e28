// The service side of the passphrase: creating a setup (salt and key check), checking a
// passphrase against it, and removing it.

import type { ApiRequest } from "../../lib/api/api-request";
import { createSaltHex } from "./bytes";
import { decryptField, encryptField } from "./fernet";
import { KEY_CHECK_TEXT } from "./key-check";

export const KEY_SETUP_PATH = "/users/me/encryption-key/setup";
export const KEY_RESET_PATH = "/users/me/encryption-key";

export type PassphraseProblem = "empty" | "mismatch";

/** What is wrong with a new passphrase and its confirmation, or null. */
export function checkNewPassphrase(
  passphrase: string,
  confirmation: string,
): PassphraseProblem | null {
  if (passphrase.trim() === "") return "empty";
  if (confirmation !== passphrase) return "mismatch";
  return null;
}

/** Makes a new salt and key check and gives them to the service; returns the salt. */
export async function setUpKey(request: ApiRequest, passphrase: string): Promise<string> {
  const salt = createSaltHex();
  const keyCheck = await encryptField(passphrase, KEY_CHECK_TEXT, salt);
  await request(KEY_SETUP_PATH, {
    method: "POST",
    body: JSON.stringify({ key_check: keyCheck, salt }),
  });
  return salt;
}

/** A passphrase is right exactly when the stored key check decrypts to the key check text. */
export async function passphraseMatches(
  passphrase: string,
  keyCheck: string,
  salt: string,
): Promise<boolean> {
  try {
    return (await decryptField(passphrase, keyCheck, salt)) === KEY_CHECK_TEXT;
  } catch {
    return false;
  }
}

export async function resetKey(request: ApiRequest): Promise<void> {
  await request(KEY_RESET_PATH, { method: "DELETE" });
}
