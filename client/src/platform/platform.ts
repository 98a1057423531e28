// The platform seam: what differs between the web page, the desktop shell and the unit tests.
// How requests leave, whether the device reports a network, where the page keeps its data and
// what time it is. Each build gets one variant through the "@platform" alias (vite.config.ts):
// `index.desktop.ts` in the desktop build, `index.testing.ts` under Vitest, `index.web.ts`
// otherwise. Code imports `platform` from "@platform" and never tests which build it is in.

import type { FetchFunction } from "./transport";

export type { FetchFunction } from "./transport";

export interface Connectivity {
  /** Whether the device reports a network; true where nothing tells. Only a hint: whether the
   * service can be reached is decided by a request. */
  online(): boolean;
  /** Calls `listener` when the device reports its network back or gone; returns the unsubscribe. */
  subscribe(listener: (online: boolean) => void): () => void;
}

export type KeyValueStorage = Pick<Storage, "getItem" | "setItem" | "removeItem">;

/** What the local store opens: an IndexedDB and its key ranges. */
export interface IndexedDbAccess {
  indexedDB: IDBFactory;
  IDBKeyRange: typeof IDBKeyRange;
}

export interface PlatformStorage {
  /** The IndexedDB of the local store; undefined where the page has none. Read on each use, so a
   * test can move the store to another (simulated) device. */
  indexedDb(): IndexedDbAccess | undefined;
  /** Where the desktop session token is kept (local storage); undefined where there is none. */
  keyValue(): KeyValueStorage | undefined;
}

export interface Clock {
  /** Milliseconds since the epoch. */
  now(): number;
}

export interface Platform {
  readonly name: "web" | "desktop" | "testing";
  /** Inside the desktop shell: requests go over its bridge, and the session is a token the page
   * keeps and sends (the service's cookie alone cannot be relied on there). */
  readonly desktop: boolean;
  /** The fetch under the API client; `describe` says where the client runs, for failure texts. */
  transport(describe: () => string): FetchFunction;
  readonly connectivity: Connectivity;
  readonly storage: PlatformStorage;
  readonly clock: Clock;
}

/** Each variant defines it; the type checker sees this declaration through the alias. */
export declare const platform: Platform;
