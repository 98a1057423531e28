// Simulated devices for the offline store's tests: each has its own IndexedDB (in memory), its
// own network switch and a signed-in account on the stand-in service started by the test setup.

import { IDBFactory } from "fake-indexeddb";
import { createApiRequest, type ApiRequest } from "../src/lib/api/api-request";
import { bridgeTransport } from "../src/platform/transport";
import { createDesktopTokenStore } from "../src/lib/api/desktop-token";
import { closeOfflineDatabase } from "../src/offline/database";
import { setSyncRequest } from "../src/offline/sync-request";
import { testPlatform } from "../src/platform/index.testing";
import { proofToken } from "./proof-token";

export interface Account {
  userId: number;
  user: Record<string, unknown>;
  request: ApiRequest;
  email: string;
  password: string;
}

const PASSWORD = "long enough";

function memoryStorage() {
  const values = new Map<string, string>();
  return {
    getItem: (key: string) => values.get(key) ?? null,
    setItem: (key: string, value: string) => void values.set(key, value),
    removeItem: (key: string) => void values.delete(key),
  };
}

let serial = 0;

/** A request function with its own session store, as one desktop shell has. */
function desktopClient(origin: string) {
  const storage = memoryStorage();
  const token = createDesktopTokenStore(true, () => storage);
  const request = createApiRequest({
    apiBaseUrl: `${origin}/app/api`,
    desktop: true,
    pageOrigin: "velvane://localhost",
    transport: bridgeTransport(
      async () => fetch,
      () => "test",
    ),
    token,
    language: () => "en",
    diagnostic: () => "test",
  });
  return { request, token };
}

interface SignedIn {
  user: { id: number };
  desktop_session_id: string;
}

/** A new account, signed in as the desktop shell signs in. */
export async function registerAccount(origin: string): Promise<Account> {
  const { request, token } = desktopClient(origin);
  const email = `offline-${process.pid}-${++serial}@example.test`;
  const answer = await request<SignedIn>("/auth/register", {
    method: "POST",
    body: JSON.stringify({
      email,
      password: PASSWORD,
      pow_token: await proofToken(origin, "register"),
    }),
  });
  token.store(answer.desktop_session_id);
  return { userId: answer.user.id, user: answer.user, request, email, password: PASSWORD };
}

/** The same account signed in once more: another device with a session of its own. */
export async function openSession(origin: string, account: Account): Promise<Account> {
  const { request, token } = desktopClient(origin);
  const answer = await request<SignedIn>("/auth/login", {
    method: "POST",
    body: JSON.stringify({ email: account.email, password: account.password }),
  });
  token.store(answer.desktop_session_id);
  return { ...account, request };
}

export interface Device {
  online: boolean;
  /** Every request the device sends goes through here; tests may wrap it. */
  request: ApiRequest;
  /** Makes this device the one the store and the sync steps act on. */
  use(): void;
  /** Closes the database as a closed client would and opens it again, as its next start does. */
  reopen(): void;
}

export function createDevice(account: Account): Device {
  const factory = new IDBFactory();
  const device: Device = {
    online: true,
    request: account.request,
    use() {
      testPlatform.useIndexedDb(factory);
      testPlatform.reportNetworkFrom(() => device.online);
      setSyncRequest((path, init) => device.request(path, init));
    },
    reopen() {
      device.use();
      closeOfflineDatabase();
    },
  };
  return device;
}
