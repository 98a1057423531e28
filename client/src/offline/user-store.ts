// The offline layer's user store, registered at start-up: the kept user lives in the local
// database, loaded on first use so that pages without a user start without it; the passphrase
// lives in session storage.

import type { UserStore } from "../lib/auth/user-store";
import { forgetSessionEncryption } from "./encryption/session-storage";
import { loadOfflineLayer } from "./sync-runner/offline-layer";

export const offlineUserStore: UserStore = {
  save: async (user) => (await loadOfflineLayer()).saveCurrentUser(user),
  read: async () => (await loadOfflineLayer()).readCachedCurrentUser(),
  forget: async () => (await loadOfflineLayer()).forgetCachedCurrentUser(),
  forgetPassphrase: forgetSessionEncryption,
};
