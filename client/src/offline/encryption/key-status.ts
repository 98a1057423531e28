// Whether the service holds an encryption setup for the signed-in user: GET
// "/users/me/encryption-key/status". Offline, the cached user record's copy of the same object
// answers instead.

import { ApiError } from "../../lib/api/api-error";
import type { ApiRequest } from "../../lib/api/api-request";

export interface EncryptionKeyStatus {
  has_key: boolean;
  key_check: string | null;
  salt: string | null;
}

export const NO_KEY_STATUS: EncryptionKeyStatus = { has_key: false, key_check: null, salt: null };
export const KEY_STATUS_KEY = "encryption-key-status";
export const KEY_STATUS_STALE_MS = 5 * 60 * 1000;

export const keyStatusQueryKey = (userId: number | null | undefined) =>
  [KEY_STATUS_KEY, userId ?? "anonymous"] as const;

/** The status as the client uses it; null when the value is not a status object at all. */
export function toKeyStatus(value: unknown): EncryptionKeyStatus | null {
  if (value === null || typeof value !== "object") return null;
  const { has_key, key_check, salt } = value as Record<string, unknown>;
  if (typeof has_key !== "boolean") return null;
  return {
    has_key,
    key_check: typeof key_check === "string" ? key_check : null,
    salt: typeof salt === "string" ? salt : null,
  };
}

export interface KeyStatusSources {
  request: ApiRequest;
  isOnline: () => boolean;
  /** The last user record saved on this device, or null. */
  readCachedUser: () => Promise<Record<string, unknown> | null>;
}

async function cachedStatus(
  userId: number,
  readCachedUser: KeyStatusSources["readCachedUser"],
): Promise<EncryptionKeyStatus | null> {
  try {
    const cached = await readCachedUser();
    if (!cached || Number(cached.id) !== userId) return null;
    return toKeyStatus(cached.encryption_key_status);
  } catch {
    return null;
  }
}

export async function fetchKeyStatus(
  userId: number,
  { request, isOnline, readCachedUser }: KeyStatusSources,
): Promise<EncryptionKeyStatus> {
  if (!isOnline()) {
    const cached = await cachedStatus(userId, readCachedUser);
    if (cached) return cached;
    throw new TypeError("No network: the encryption key status is not available offline");
  }
  try {
    const status = toKeyStatus(await request("/users/me/encryption-key/status"));
    if (!status) throw new Error("The service answered the key status in an unknown form");
    return status;
  } catch (error) {
    if (error instanceof ApiError && error.status === 401) return NO_KEY_STATUS;
    if (error instanceof TypeError) {
      const cached = await cachedStatus(userId, readCachedUser);
      if (cached) return cached;
    }
    throw error;
  }
}

/** The session's salt is not the one of the user's setup: the kept passphrase is someone
 * else's, or belongs to a setup that has since been replaced. */
export const keptForAnotherSetup = (
  status: EncryptionKeyStatus | null | undefined,
  sessionSalt: string | null,
): boolean =>
  status?.has_key === true &&
  status.salt !== null &&
  sessionSalt !== null &&
  sessionSalt !== status.salt;
