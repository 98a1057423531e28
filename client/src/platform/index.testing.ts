// The unit tests' platform: Node's fetch, and a network switch, an IndexedDB and a clock that
// each test sets through `testPlatform` (a simulated device selects its own IndexedDB and switch).

import { IDBFactory, IDBKeyRange } from "fake-indexeddb";
import { browserStorage } from "./browser";
import type { Platform } from "./platform";
import { webTransport } from "./transport";

let reportsNetwork: () => boolean = () => true;
const listeners = new Set<(online: boolean) => void>();
let indexedDb: IDBFactory | undefined;
let fixedTime: number | undefined;

export const platform: Platform = {
  name: "testing",
  desktop: false,
  transport: (describe) => webTransport((url, init) => fetch(url, init), describe),
  connectivity: {
    online: () => reportsNetwork(),
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  },
  storage: {
    indexedDb: () =>
      indexedDb ? { indexedDB: indexedDb, IDBKeyRange } : browserStorage.indexedDb(),
    keyValue: browserStorage.keyValue,
  },
  clock: { now: () => fixedTime ?? Date.now() },
};

export const testPlatform = {
  /** Sets what the device reports and tells the listeners, as the page's online/offline events do. */
  setOnline(online: boolean): void {
    reportsNetwork = () => online;
    for (const listener of [...listeners]) listener(online);
  },
  /** Reads the device's report from `source` on every question (a simulated device's switch). */
  reportNetworkFrom(source: () => boolean): void {
    reportsNetwork = source;
  },
  /** Moves the local store to `factory`, by default a new empty IndexedDB; returns it. */
  useIndexedDb(factory: IDBFactory = new IDBFactory()): IDBFactory {
    indexedDb = factory;
    return factory;
  },
  /** Stops the clock at `at`; null lets it run with the system clock again. */
  setTime(at: number | Date | null): void {
    fixedTime = at === null ? undefined : typeof at === "number" ? at : at.getTime();
  },
};
