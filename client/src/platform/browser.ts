// What the web and the desktop variant share: a page in a browser engine reports its network
// through `navigator.onLine` and its events, keeps data in IndexedDB and local storage, and reads
// the system clock.

import type { Clock, Connectivity, PlatformStorage } from "./platform";

export const browserConnectivity: Connectivity = {
  online: () => typeof navigator === "undefined" || navigator.onLine !== false,
  subscribe(listener) {
    if (typeof window === "undefined") return () => {};
    const online = () => listener(true);
    const offline = () => listener(false);
    window.addEventListener("online", online);
    window.addEventListener("offline", offline);
    return () => {
      window.removeEventListener("online", online);
      window.removeEventListener("offline", offline);
    };
  },
};

export const browserStorage: PlatformStorage = {
  indexedDb: () => (typeof indexedDB === "undefined" ? undefined : { indexedDB, IDBKeyRange }),
  keyValue: () => (typeof window === "undefined" ? undefined : window.localStorage),
};

export const systemClock: Clock = { now: () => Date.now() };
