// @vitest-environment happy-dom
// The runner in a page: what starts a run, what the socket's messages refresh, and what the
// badge and the panel show for a status.

import { testPlatform } from "../../platform/index.testing";
import { QueryClientProvider, type QueryClient } from "@tanstack/react-query";
import i18n from "i18next";
import { act, useEffect } from "react";
import { createRoot, type Root } from "react-dom/client";
import { initReactI18next } from "react-i18next";
import { toast } from "sonner";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "../../lib/api/api-error";
import { createQueryClient } from "../../lib/query-client";
import { offlineDb } from "../database";
import { OfflineRepositoryError } from "../repository-error";
import type { SocketLike } from "./live-notifications";
import type { SyncDependencies } from "./sync-controller";
import { useSyncStatus, type SyncStatus } from "./sync-status";
import { SyncRunner } from "./SyncRunner";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const USER = { id: 5, email: "ann@example.test", display_name: "Ann", role: "user" };

let root: Root | null = null;
let queryClient: QueryClient;
let runs: number;
let env: { online: boolean; pending: number; conflicts: number; push: () => Promise<void> };
let sockets: (SocketLike & { url: string })[];
let seen: SyncStatus;

beforeAll(async () => {
  await i18n.use(initReactI18next).init({ lng: "en", resources: {} });
  // The query cache may refetch the current user when the network returns: no service here.
  window.fetch = () => Promise.reject(new TypeError("Failed to fetch"));
});

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
  runs = 0;
  env = { online: true, pending: 0, conflicts: 0, push: async () => {} };
  sockets = [];
});

afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = "";
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const dependencies: Partial<SyncDependencies> = {
  bootstrapOfflineCache: async () => void (runs += 1),
  pushAndPull: () => env.push(),
  countPendingOperations: async () => env.pending,
  countConflicts: async () => env.conflicts,
  readLastSyncAt: async () => null,
  inspectOfflineDatabase: async () => {
    throw new Error("no database in this test");
  },
  invalidate: async () => {},
  deviceOnline: () => env.online,
  later: (run) => void setTimeout(run, 0),
  schedule: () => () => {},
};

const noPause = () => 0;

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
  sockets.push(socket);
  return socket;
}

const report = (status: SyncStatus) => {
  seen = status;
};

function Probe() {
  const status = useSyncStatus();
  useEffect(() => report(status));
  return null;
}

/** Lets the runner's promises and effects settle. */
const settle = () => act(async () => await new Promise((resolve) => setTimeout(resolve, 5)));

async function render(user: object | null = USER, firstRunDelay = noPause) {
  queryClient = createQueryClient();
  queryClient.setQueryData(["me"], user);
  queryClient.setQueryData(["me", "cached"], null);
  const container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
  act(() =>
    root?.render(
      <QueryClientProvider client={queryClient}>
        <SyncRunner
          dependencies={dependencies}
          createSocket={createSocket}
          firstRunDelay={firstRunDelay}
        >
          <Probe />
        </SyncRunner>
      </QueryClientProvider>,
    ),
  );
  await settle();
}

const badge = () => document.querySelector<HTMLButtonElement>('button[aria-label="Sync status"]');
const raise = (name: string, detail: unknown) =>
  act(() => void window.dispatchEvent(new CustomEvent(name, { detail })));

describe("when runs start", () => {
  it("runs at once for a signed-in user and then every minute", async () => {
    await render();
    expect(runs).toBe(1);
    expect(seen).toMatchObject({ userId: 5, online: true, syncing: false });
    await act(async () => void vi.advanceTimersByTime(60_000));
    await settle();
    expect(runs).toBe(2);
  });

  it("right after the page starts, the first run waits for the page's first paint", async () => {
    await render(USER, () => 60);
    expect(runs).toBe(0);
    await act(async () => await new Promise((resolve) => setTimeout(resolve, 120)));
    expect(runs).toBe(1);
  });

  it("runs again at once for a changed user record and restarts the minute", async () => {
    await render();
    await act(async () => void vi.advanceTimersByTime(40_000));
    act(() => queryClient.setQueryData(["me"], { ...USER, display_name: "Ann B." }));
    await settle();
    expect(runs).toBe(2);
    await act(async () => void vi.advanceTimersByTime(40_000));
    expect(runs).toBe(2);
    await act(async () => void vi.advanceTimersByTime(20_000));
    await settle();
    expect(runs).toBe(3);
  });

  it("does nothing without a user", async () => {
    await render(null);
    await act(async () => void vi.advanceTimersByTime(120_000));
    expect(runs).toBe(0);
    expect(sockets).toHaveLength(0);
    expect(badge()).toBeNull();
  });

  it("follows the outbox of this user only, and runs only with a network", async () => {
    await render();
    env.pending = 4;
    raise("quorvel:offline-outbox-changed", { userId: 6 });
    await settle();
    expect([runs, seen.pendingCount]).toEqual([1, 0]);

    raise("quorvel:offline-outbox-changed", { userId: 5 });
    await settle();
    expect([runs, seen.pendingCount]).toEqual([2, 4]);

    env.online = false;
    env.pending = 5;
    raise("quorvel:offline-outbox-changed", { userId: 5 });
    await settle();
    expect([runs, seen.pendingCount]).toEqual([2, 5]);
  });

  it("goes offline and back online with the device's reports, running when it returns", async () => {
    await render();
    act(() => testPlatform.setOnline(false));
    expect(seen.online).toBe(false);
    expect(badge()?.textContent).toBe("Offline");
    act(() => testPlatform.setOnline(true));
    await settle();
    expect(seen.online).toBe(true);
    expect(runs).toBe(2);
  });

  it("tells who refused a share, for this user only", async () => {
    const error = vi.spyOn(toast, "error").mockImplementation(() => 0);
    await render();
    raise("quorvel:offline-failed-shares", { userId: 9, names: ["Eve"] });
    raise("quorvel:offline-failed-shares", { userId: 5, names: ["Bob", "Cecilia"] });
    expect(error.mock.calls).toEqual([
      ["Could not share with Bob, Cecilia — they haven't enabled sharing with you"],
    ]);
  });
});

describe("the notification socket", () => {
  it("refreshes the screens a message names, and stops after a refusal", async () => {
    await render();
    const invalidate = vi.spyOn(queryClient, "invalidateQueries");
    expect(sockets).toHaveLength(1);
    expect(sockets[0]?.url).toMatch(/^wss?:\/\/.*\/ws\/notifications$/);
    act(() => sockets[0]?.onmessage?.({ data: '{"type":"todo_updated"}' } as MessageEvent));
    act(() => sockets[0]?.onmessage?.({ data: '{"type":"log_item_updated"}' } as MessageEvent));
    expect(invalidate.mock.calls.map(([filters]) => filters?.queryKey)).toEqual([
      ["todos"],
      ["shared-todos"],
      ["friend-timeline-activity"],
      ["log-items"],
      ["reports"],
    ]);
    invalidate.mockClear();
    act(() => sockets[0]?.onclose?.({ code: 1008 } as CloseEvent));
    expect(invalidate.mock.calls.map(([filters]) => filters?.queryKey)).toEqual([["me"]]);
  });

  it("closes when the user signs out", async () => {
    await render();
    act(() => queryClient.setQueryData(["me"], null));
    await settle();
    expect(sockets[0]?.close).toHaveBeenCalled();
    expect(seen.userId).toBeNull();
  });
});

describe("the badge and the panel", () => {
  it("shows queued changes offline with the count and the summary", async () => {
    env.online = false;
    env.pending = 3;
    await render();
    expect(badge()?.textContent).toBe("Pending sync · 3");
    expect(badge()?.className).not.toContain("alarming");
    act(() => badge()?.click());
    const panel = document.querySelector('[role="dialog"][aria-label="Sync"]');
    expect(panel?.querySelector("h2")?.textContent).toBe("Sync");
    expect(panel?.querySelector(".sync-last")?.textContent).toBe("Not synced yet");
    expect(panel?.querySelector(".sync-summary")?.textContent).toBe(
      "3 changes waiting to sync. They will sync when the server is reachable.",
    );
    act(() => badge()?.click());
    expect(document.querySelector('[role="dialog"]')).toBeNull();
  });

  it("shows a refused push in the error style with its rows, and Sync now runs again", async () => {
    env.push = () =>
      Promise.reject(
        new OfflineRepositoryError(
          "push outbox: send queued operations",
          new ApiError(500, "Internal Server Error"),
        ),
      );
    await render();
    expect(badge()?.textContent).toBe("Sync issue");
    expect(badge()?.className).toContain("alarming");
    act(() => badge()?.click());
    const rows = [...document.querySelectorAll(".sync-issue-rows > div")].map((row) => [
      row.querySelector("dt")?.textContent,
      row.querySelector("dd")?.textContent,
    ]);
    expect(document.querySelector(".sync-issue-message")?.textContent).toBe(
      "Internal Server Error",
    );
    expect(rows.slice(0, 2)).toEqual([
      ["Phase", "push outbox: send queued operations"],
      ["Error", "ApiError"],
    ]);
    expect(rows.map(([label]) => label)).toEqual(["Phase", "Error", "Time"]);
    expect(JSON.parse(document.querySelector(".sync-debug pre")?.textContent ?? "")).toMatchObject({
      phase: "push outbox: send queued operations",
      database: null,
    });

    env.push = async () => {};
    const syncNow = [...document.querySelectorAll("button")].find(
      (b) => b.textContent === "Sync now",
    );
    act(() => syncNow?.click());
    await settle();
    expect(runs).toBe(2);
    expect(badge()).toBeNull(); // online, nothing pending: nothing to tell
  });
});

describe("the conflicts in the panel", () => {
  it("lists each conflict and settles it in the local store, then runs", async () => {
    testPlatform.useIndexedDb();
    const conflict = {
      userId: 5,
      entityClientId: "c-1",
      serverId: 11,
      baseValue: "Old",
      createdAt: "2026-01-01T00:00:00.000Z",
    };
    await offlineDb().conflicts.bulkPut([
      {
        ...conflict,
        id: "a",
        entityType: "todo",
        field: "title",
        serverValue: "Theirs",
        localValue: "Mine",
      },
      {
        ...conflict,
        id: "b",
        entityType: "log_item",
        field: "duration_minutes",
        serverValue: 30,
        localValue: null,
      },
    ]);
    env.conflicts = 2;
    await render();
    expect(badge()?.textContent).toBe("Conflict");
    act(() => badge()?.click());
    await act(() =>
      vi.waitFor(() => expect(document.querySelectorAll(".sync-conflict")).toHaveLength(2)),
    );
    const texts = [...document.querySelectorAll(".sync-conflict")].map((row) =>
      [...row.querySelectorAll("p")].map((p) => p.textContent),
    );
    expect(texts).toEqual([
      ["Todo · title", "Server: Theirs", "Mine: Mine"],
      ["Log item · duration_minutes", "Server: 30", "Mine: "],
    ]);

    const useMine = [...document.querySelectorAll("button")].find(
      (b) => b.textContent === "Use mine",
    );
    await act(async () => useMine?.click());
    await act(() => vi.waitFor(async () => expect(await offlineDb().conflicts.count()).toBe(1)));
    await settle();
    expect(runs).toBe(2);
    expect((await offlineDb().conflicts.toArray()).map((row) => row.id)).toEqual(["b"]);
  });
});

describe("outside the runner", () => {
  it("reports the device's network and nothing else", () => {
    const container = document.createElement("div");
    root = createRoot(container);
    act(() => root?.render(<Probe />));
    expect(seen).toMatchObject({
      online: true,
      syncing: false,
      error: null,
      pendingCount: 0,
      conflictCount: 0,
      lastSyncAt: null,
      userId: null,
    });
    expect(() => seen.refresh()).not.toThrow();
  });
});
