// Simulated devices for the offline store's tests: each has its own IndexedDB (in memory), its
// own network switch and a signed-in account on the stand-in service started by the test setup.

import { IDBFactory, IDBKeyRange } from "fake-indexeddb";
import { createApiRequest, type ApiRequest } from "../src/lib/api/api-request";
import { createDesktopFetchTransport } from "../src/lib/api/desktop-fetch";
import { createDesktopTokenStore } from "../src/lib/api/desktop-token";
import { OfflineDatabase, selectOfflineDatabase } from "../src/offline/database";
import { setSyncEnvironment } from "../src/offline/sync-environment";
import { proofToken } from "./proof-token";

export interface Account {
  userId: number;
  user: Record<string, unknown>;
  request: ApiRequest;
}

function memoryStorage() {
  const values = new Map<string, string>();
  return {
    getItem: (key: string) => values.get(key) ?? null,
    setItem: (key: string, value: string) => void values.set(key, value),
    removeItem: (key: string) => void values.delete(key),
  };
}

let serial = 0;

/** A new account, signed in as the desktop shell signs in. */
export async function registerAccount(origin: string): Promise<Account> {
  const storage = memoryStorage();
  const token = createDesktopTokenStore(true, () => storage);
  const request = createApiRequest({
    apiBaseUrl: `${origin}/app/api`,
    desktop: true,
    pageOrigin: "velvane://localhost",
    transport: createDesktopFetchTransport({
      desktop: true,
      loadBridgeFetch: async () => fetch,
      webFetch: fetch,
      diagnostic: () => "test",
    }),
    token,
    language: () => "en",
    diagnostic: () => "test",
  });
  const answer = await request<{ user: { id: number }; desktop_session_id: string }>(
    "/auth/register",
    {
      method: "POST",
      body: JSON.stringify({
        email: `offline-${process.pid}-${++serial}@example.test`,
        password: "long enough",
        pow_token: await proofToken(origin, "register"),
      }),
    },
  );
  token.store(answer.desktop_session_id);
  return { userId: answer.user.id, user: answer.user, request };
}

export interface Device {
  online: boolean;
  /** Every request the device sends goes through here; tests may wrap it. */
  request: ApiRequest;
  /** Makes this device the one the store and the sync steps act on. */
  use(): void;
}

export function createDevice(account: Account): Device {
  const factory = new IDBFactory();
  const db = new OfflineDatabase({ indexedDB: factory, IDBKeyRange });
  const device: Device = {
    online: true,
    request: account.request,
    use() {
      selectOfflineDatabase(db, factory);
      setSyncEnvironment({
        request: (path, init) => device.request(path, init),
        isOnline: () => device.online,
      });
    },
  };
  return device;
}
