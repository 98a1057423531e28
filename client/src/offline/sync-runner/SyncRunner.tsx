// The sync runner: one for the whole window, signed in or not. While a user is signed in it runs
// a sync at once, every minute, when the network returns and after every local change, keeps
// the live-notification socket open, and publishes the sync status to every screen.

import { platform } from "@platform";
import { useQueryClient, type QueryKey } from "@tanstack/react-query";
import i18next from "i18next";
import {
  useCallback,
  useEffect,
  useMemo,
  useState,
  useSyncExternalStore,
  type ReactNode,
} from "react";
import { toast } from "sonner";
import { readDesktopToken } from "../../lib/api";
import { CURRENT_USER_KEY, useCurrentUser } from "../../lib/auth/current-user";
import { isJustSignedIn } from "../../lib/auth/just-signed-in";
import { API_BASE_URL } from "../../lib/origins";
import { FAILED_SHARES_EVENT, OUTBOX_CHANGED_EVENT } from "../events";
import type { JsonObject } from "../types";
import { NotificationSocket, notificationSocketUrl, type SocketLike } from "./live-notifications";
import {
  pullsOnNotification,
  refreshedAfterSync,
  refreshedOnNotification,
} from "../sync-refreshes";
import { loadOfflineLayer } from "./offline-layer";
import { SyncController, type SyncDependencies } from "./sync-controller";
import { SyncStatusContext, type SyncStatus } from "./sync-status";

export const SYNC_INTERVAL_MS = 60_000;
/** How long after the page's start the first run may begin (later changes run at once). */
export const FIRST_RUN_AFTER_START_MS = 1_500;

export interface SyncRunnerProps {
  children?: ReactNode;
  /** Replaces parts of the offline layer, the device or the query cache (tests). */
  dependencies?: Partial<SyncDependencies>;
  /** Opens the notification socket; the platform's WebSocket by default, none without one. */
  createSocket?: ((url: string) => SocketLike) | null;
  /** Milliseconds the first run still waits; by default what is left of the start-up pause. */
  firstRunDelay?: () => number;
}

// Read as the page starts, before the welcome toast takes the flag.
const signedInOnThisPage = typeof window !== "undefined" && isJustSignedIn();

/** A page opened by signing in has nothing of the user's on screen to keep the first run from:
 * its download is what the screen waits for. Any other start lets the first paint go first. */
const startUpPause = () => (signedInOnThisPage ? 0 : FIRST_RUN_AFTER_START_MS - performance.now());

const platformSocket =
  typeof WebSocket === "undefined" ? null : (url: string): SocketLike => new WebSocket(url);

function offlineDependencies(invalidate: (key: QueryKey) => Promise<void>): SyncDependencies {
  return {
    bootstrapOfflineCache: async (user) => (await loadOfflineLayer()).bootstrapOfflineCache(user),
    pushAndPull: async (userId) => (await loadOfflineLayer()).pushAndPull(userId),
    countPendingOperations: async (userId) =>
      (await loadOfflineLayer()).countPendingOperations(userId),
    countConflicts: async (userId) => (await loadOfflineLayer()).countConflicts(userId),
    readLastSyncAt: async (userId) => (await loadOfflineLayer()).readLastSyncAt(userId),
    inspectOfflineDatabase: async () => (await loadOfflineLayer()).inspectOfflineDatabase(),
    refreshedQueries: refreshedAfterSync,
    invalidate,
    deviceOnline: platform.connectivity.online,
    later: (run) => void setTimeout(run, 0),
    schedule: (delayMs, run) => {
      const timer = setTimeout(run, delayMs);
      return () => clearTimeout(timer);
    },
  };
}

/** The event's user, when it names one. */
function eventUser(event: Event): { userId?: unknown; names?: unknown } {
  const detail = (event as CustomEvent<unknown>).detail;
  return detail !== null && typeof detail === "object" ? detail : {};
}

export function SyncRunner({
  children,
  dependencies,
  createSocket = platformSocket,
  firstRunDelay = startUpPause,
}: SyncRunnerProps) {
  const queryClient = useQueryClient();
  const [controller] = useState(
    () =>
      new SyncController({
        ...offlineDependencies((queryKey) => queryClient.invalidateQueries({ queryKey })),
        ...dependencies,
      }),
  );
  const subscribe = useCallback(
    (listener: () => void) => controller.subscribe(listener),
    [controller],
  );
  const state = useSyncExternalStore(subscribe, () => controller.state);

  const user = useCurrentUser().data ?? null;
  const userId = user && typeof user.id === "number" ? user.id : null;
  // The record as text: a changed record starts a run, a refetch of the same one does not.
  const record = user ? JSON.stringify(user) : null;

  useEffect(() => {
    controller.setUser(
      record !== null && userId !== null
        ? { id: userId, record: JSON.parse(record) as JsonObject }
        : null,
    );
  }, [controller, userId, record]);

  useEffect(() => {
    void controller.readCounts();
  }, [controller, userId]);

  useEffect(() => {
    if (userId === null) return;
    // The first run waits a moment after the page starts, so that downloading and storing the
    // service's answer does not compete with the first paint of the user's screen.
    // A device that never synced the user has no list of theirs to paint: it does not wait.
    const wait = firstRunDelay();
    let first: ReturnType<typeof setTimeout> | undefined;
    let ended = false;
    if (wait > 0) {
      first = setTimeout(() => {
        first = undefined;
        void controller.run();
      }, wait);
      void controller.readCounts().then(() => {
        if (ended || first === undefined || controller.state.lastSyncAt !== null) return;
        clearTimeout(first);
        first = undefined;
        void controller.run();
      });
    } else void controller.run();
    const timer = setInterval(() => void controller.run(), SYNC_INTERVAL_MS);
    return () => {
      ended = true;
      clearTimeout(first);
      clearInterval(timer);
      controller.stopRetrying();
    };
  }, [controller, userId, record, firstRunDelay]);

  useEffect(
    () =>
      platform.connectivity.subscribe((online) => {
        controller.setOnline(online);
        if (online) void controller.run();
      }),
    [controller],
  );

  useEffect(() => {
    if (userId === null) return;
    const outboxChanged = (event: Event) => {
      if (eventUser(event).userId !== userId) return;
      void controller.readCounts();
      if (controller.deviceOnline()) void controller.run();
    };
    const failedShares = (event: Event) => {
      const { userId: owner, names } = eventUser(event);
      if (owner !== userId || !Array.isArray(names) || names.length === 0) return;
      toast.error(
        i18next.t("offline.failedShares", {
          defaultValue: "Could not share with {{names}} — they haven't enabled sharing with you",
          names: names.map(String).join(", "),
        }),
      );
    };
    window.addEventListener(OUTBOX_CHANGED_EVENT, outboxChanged);
    window.addEventListener(FAILED_SHARES_EVENT, failedShares);
    return () => {
      window.removeEventListener(OUTBOX_CHANGED_EVENT, outboxChanged);
      window.removeEventListener(FAILED_SHARES_EVENT, failedShares);
    };
  }, [controller, userId]);

  useEffect(() => {
    if (userId === null || !createSocket) return;
    let url: string;
    try {
      url = notificationSocketUrl(API_BASE_URL, window.location.href);
    } catch {
      return; // a page without a usable address (a test page) has no socket
    }
    const socket = new NotificationSocket({
      url,
      createSocket,
      token: readDesktopToken,
      onMessage: (type) => {
        for (const queryKey of refreshedOnNotification(type)) {
          void queryClient.invalidateQueries({ queryKey });
        }
        if (pullsOnNotification(type)) void controller.run();
      },
      onRefused: () => void queryClient.invalidateQueries({ queryKey: CURRENT_USER_KEY }),
    });
    socket.start();
    return () => socket.stop();
  }, [controller, createSocket, queryClient, userId]);

  const status = useMemo<SyncStatus>(
    () => ({ ...state, userId, refresh: () => void controller.run() }),
    [controller, state, userId],
  );

  return <SyncStatusContext.Provider value={status}>{children}</SyncStatusContext.Provider>;
}
