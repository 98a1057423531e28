// The sync runner in a test page: a scripted offline layer and device, fake notification
// sockets, and a probe that reports the status the runner provides. `syncRunnerPage()` registers
// the hooks of a test file and returns the page.

import { QueryClientProvider, type QueryClient } from "@tanstack/react-query";
import i18n from "i18next";
import { act, useEffect, type ReactNode } from "react";
import { createRoot, type Root } from "react-dom/client";
import { initReactI18next } from "react-i18next";
import { afterEach, beforeAll, beforeEach, vi } from "vitest";
import { createQueryClient } from "../src/lib/query-client";
import type { SocketLike } from "../src/offline/sync-runner/live-notifications";
import type { SyncDependencies } from "../src/offline/sync-runner/sync-controller";
import { useSyncStatus, type SyncStatus } from "../src/offline/sync-runner/sync-status";
import { SyncRunner } from "../src/offline/sync-runner/SyncRunner";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

export const USER = { id: 5, email: "ann@example.test", display_name: "Ann", role: "user" };

export interface SyncRunnerPage {
  root: Root | null;
  queryClient: QueryClient;
  /** Runs started (bootstraps of the local store). */
  runs: number;
  env: {
    online: boolean;
    pending: number;
    conflicts: number;
    /** The user's last sync on this device; null when it never synced here. */
    lastSyncAt: string | null;
    push: () => Promise<void>;
  };
  sockets: (SocketLike & { url: string })[];
  /** The status the runner last provided. */
  seen: SyncStatus;
  /** Renders the runner for `user` with the probe and `beside` among its children. */
  render(user?: object | null, firstRunDelay?: () => number, beside?: ReactNode): Promise<void>;
  /** Renders the probe alone, outside any runner. */
  renderProbe(): void;
}

const noPause = () => 0;

/** Lets the runner's promises and effects settle. */
export const settle = () => act(async () => await new Promise((resolve) => setTimeout(resolve, 5)));

export const raise = (name: string, detail: unknown) =>
  act(() => void window.dispatchEvent(new CustomEvent(name, { detail })));

export function syncRunnerPage(): SyncRunnerPage {
  const page = {
    root: null,
    runs: 0,
    env: { online: true, pending: 0, conflicts: 0, lastSyncAt: null, push: async () => {} },
    sockets: [],
  } as unknown as SyncRunnerPage;

  const dependencies: Partial<SyncDependencies> = {
    bootstrapOfflineCache: async () => void (page.runs += 1),
    pushAndPull: () => page.env.push(),
    countPendingOperations: async () => page.env.pending,
    countConflicts: async () => page.env.conflicts,
    readLastSyncAt: async () => page.env.lastSyncAt,
    inspectOfflineDatabase: async () => {
      throw new Error("no database in this test");
    },
    invalidate: async () => {},
    deviceOnline: () => page.env.online,
    later: (run) => void setTimeout(run, 0),
    schedule: () => () => {},
  };

  function createSocket(url: string) {
    const socket = {
      url,
      onopen: null,
      onmessage: null,
      onclose: null,
      onerror: null,
      send: () => {},
      close: vi.fn(),
    } as SocketLike & { url: string };
    page.sockets.push(socket);
    return socket;
  }

  const report = (status: SyncStatus) => {
    page.seen = status;
  };

  function Probe() {
    const status = useSyncStatus();
    useEffect(() => report(status));
    return null;
  }

  page.render = async (user = USER, firstRunDelay = noPause, beside = null) => {
    page.queryClient = createQueryClient();
    page.queryClient.setQueryData(["me"], user);
    page.queryClient.setQueryData(["me", "cached"], null);
    const container = document.createElement("div");
    document.body.append(container);
    const root = createRoot(container);
    page.root = root;
    act(() =>
      root.render(
        <QueryClientProvider client={page.queryClient}>
          <SyncRunner
            dependencies={dependencies}
            createSocket={createSocket}
            firstRunDelay={firstRunDelay}
          >
            <Probe />
            {beside}
          </SyncRunner>
        </QueryClientProvider>,
      ),
    );
    await settle();
  };

  page.renderProbe = () => {
    const root = createRoot(document.createElement("div"));
    page.root = root;
    act(() => root.render(<Probe />));
  };

  beforeAll(async () => {
    await i18n.use(initReactI18next).init({ lng: "en", resources: {} });
    // The query cache may refetch the current user when the network returns: no service here.
    window.fetch = () => Promise.reject(new TypeError("Failed to fetch"));
  });

  beforeEach(() => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    page.runs = 0;
    page.env = { online: true, pending: 0, conflicts: 0, lastSyncAt: null, push: async () => {} };
    page.sockets = [];
  });

  afterEach(() => {
    act(() => page.root?.unmount());
    page.root = null;
    document.body.innerHTML = "";
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  return page;
}
