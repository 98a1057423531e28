// Holds the window's encryption state: the session passphrase and salt, and the service's key
// status for the signed-in user.

import { platform } from "@platform";
import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { apiRequest } from "../../lib/api";
import { useCurrentUser } from "../../lib/auth/current-user";
import { decryptedLists } from "../sync-refreshes";
import { forgetDerivedKeys } from "./derived-keys";
import { EncryptionContext, type EncryptionState } from "./encryption-context";
import {
  fetchKeyStatus,
  keptForAnotherSetup,
  KEY_STATUS_STALE_MS,
  keyStatusQueryKey,
  type EncryptionKeyStatus,
} from "./key-status";
import {
  readSessionEncryption,
  removeSessionEncryption,
  storeSessionEncryption,
  type SessionEncryption,
} from "./session-storage";
import { observeUser } from "./user-change";

// The local database is loaded on first use, as everywhere before sign-in.
const readCachedUserRecord = async () => (await import("../index")).readCachedCurrentUser();

const NO_SESSION: SessionEncryption = { key: null, salt: null };

export function EncryptionProvider({ children }: { children: ReactNode }) {
  const queryClient = useQueryClient();
  const user = useCurrentUser().data;
  const userId = user === undefined ? undefined : (user?.id ?? null);
  const [session, setSession] = useState<SessionEncryption>(readSessionEncryption);

  const setKey = useCallback((passphrase: string, salt: string) => {
    storeSessionEncryption(passphrase, salt);
    setSession({ key: passphrase, salt });
  }, []);

  const clearKey = useCallback(() => {
    removeSessionEncryption();
    forgetDerivedKeys();
    setSession(NO_SESSION);
  }, []);

  // The lists are invalidated once the new state has reached the screens, so that their reads
  // see it; a passphrase that is gone leaves nothing behind in storage or among derived keys.
  const shownSession = useRef(session);
  useEffect(() => {
    if (shownSession.current === session) return;
    shownSession.current = session;
    if (session.key === null) {
      removeSessionEncryption();
      forgetDerivedKeys();
    }
    // The lists that hold decrypted texts, as their features registered them.
    for (const queryKey of decryptedLists()) {
      void queryClient.invalidateQueries({ queryKey });
    }
  }, [session, queryClient]);

  const lastKnownUser = useRef<number | undefined>(undefined);
  useEffect(() => {
    const change = observeUser(lastKnownUser.current, userId);
    lastKnownUser.current = change.lastKnown;
    if (change.clear) clearKey();
  }, [userId, clearKey]);

  const signedIn = typeof userId === "number";
  const status = useQuery({
    queryKey: keyStatusQueryKey(userId),
    queryFn: () =>
      fetchKeyStatus(userId as number, {
        request: apiRequest,
        isOnline: platform.connectivity.online,
        readCachedUser: readCachedUserRecord,
      }),
    staleTime: KEY_STATUS_STALE_MS,
    enabled: signedIn,
    retry: false,
  });

  const known = signedIn ? status.data : undefined;

  // A passphrase kept for another setup (another user's, from before a reload, or one replaced
  // on another device) does not belong here: items encrypted with it could never be unlocked
  // with this user's setup.
  const [checkedStatus, setCheckedStatus] = useState<EncryptionKeyStatus | undefined>(undefined);
  if (checkedStatus !== known) {
    setCheckedStatus(known);
    if (keptForAnotherSetup(known, session.salt)) setSession(NO_SESSION);
  }

  const value = useMemo<EncryptionState>(() => {
    return {
      key: session.key,
      salt: session.salt,
      hasKey: session.key !== null && session.salt !== null,
      hasServerKey: known?.has_key === true,
      serverKeyCheck: known?.key_check ?? null,
      serverSalt: known?.salt ?? null,
      setKey,
      clearKey,
      isLoading: signedIn && status.isLoading,
    };
  }, [session, known, signedIn, status.isLoading, setKey, clearKey]);

  return <EncryptionContext.Provider value={value}>{children}</EncryptionContext.Provider>;
}
