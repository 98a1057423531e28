// The sync run against a scripted environment: ordering, folding of requests, and what each
// kind of failure does to the status.

import type { QueryKey } from "@tanstack/react-query";
import { describe, expect, it } from "vitest";
import { ApiError } from "../../lib/api/api-error";
import type { OfflineDiagnostics } from "../database";
import { OfflineRepositoryError } from "../repository-error";
import { SyncController, type SyncDependencies } from "./sync-controller";

const DIAGNOSTICS = { dbName: "quorvel-offline", ostraVersion: 9 } as OfflineDiagnostics;
const USER = { id: 7, record: { id: 7, email: "a@example.test" } };

function environment(overrides: Partial<SyncDependencies> = {}) {
  const log: string[] = [];
  const later: (() => void)[] = [];
  /** Retries waiting, with their delays; a cancelled one leaves the list. */
  const scheduled: { delayMs: number; run: () => void }[] = [];
  const env = { online: true, pending: 2 };
  const deps: SyncDependencies = {
    bootstrapOfflineCache: async () => void log.push("bootstrap"),
    pushAndPull: async (userId) => void log.push(`push ${userId}`),
    countPendingOperations: async () => env.pending,
    countConflicts: async () => 1,
    readLastSyncAt: async () => "2026-01-02T03:04:05.000Z",
    inspectOfflineDatabase: async () => DIAGNOSTICS,
    refreshedQueries: () => [["todos"], ["me"], ["goals"], ["todos", "completed"]],
    invalidate: async (key: QueryKey) => void log.push(`invalidate ${key.join(",")}`),
    deviceOnline: () => env.online,
    later: (run) => void later.push(run),
    schedule: (delayMs, run) => {
      const entry = { delayMs, run };
      scheduled.push(entry);
      return () => void scheduled.splice(scheduled.indexOf(entry), 1);
    },
    ...overrides,
  };
  const controller = new SyncController(deps);
  controller.setUser(USER);
  /** Starts the runs handed to a later turn, as the event loop would. */
  const drain = async () => {
    while (later.length > 0) await later.shift()?.();
  };
  /** Fires the waiting retry, as its timer would. */
  const fireRetry = async () => {
    const next = scheduled.shift();
    if (!next) throw new Error("no retry is waiting");
    next.run();
    await drain();
    await new Promise((resolve) => setTimeout(resolve, 0));
  };
  return { controller, log, later, env, drain, scheduled, fireRetry };
}

function gate() {
  let open = () => {};
  const opened = new Promise<void>((resolve) => (open = resolve));
  return { open, opened };
}

describe("a sync run", () => {
  it("bootstraps, pushes and pulls, then refreshes the registered queries in order and reads the counts", async () => {
    const { controller, log } = environment();
    await controller.run();
    expect(log).toEqual([
      "bootstrap",
      "push 7",
      "invalidate todos",
      "invalidate me",
      "invalidate goals",
      "invalidate todos,completed",
    ]);
    expect(controller.state).toEqual({
      online: true,
      syncing: false,
      error: null,
      pendingCount: 2,
      conflictCount: 1,
      lastSyncAt: "2026-01-02T03:04:05.000Z",
    });
  });

  it("awaits each invalidation before starting the next", async () => {
    const events: string[] = [];
    const { controller } = environment({
      invalidate: async (key) => {
        events.push(`start ${key.join(",")}`);
        await new Promise((resolve) => setTimeout(resolve, 1));
        events.push(`end ${key.join(",")}`);
      },
    });
    await controller.run();
    expect(events.slice(0, 4)).toEqual(["start todos", "end todos", "start me", "end me"]);
    expect(events).toHaveLength(8);
  });

  it("folds ten requests during a run into one follow-up, started on a later turn", async () => {
    const first = gate();
    let bootstraps = 0;
    const { controller, later, drain } = environment({
      bootstrapOfflineCache: async () => {
        bootstraps += 1;
        if (bootstraps === 1) await first.opened;
      },
    });
    const running = controller.run();
    await Promise.resolve();
    expect(controller.state.syncing).toBe(true);
    for (let change = 0; change < 10; change += 1) void controller.run();
    first.open();
    await running;
    expect(bootstraps).toBe(1);
    expect(later).toHaveLength(1);
    await drain();
    expect(bootstraps).toBe(2);
    expect(later).toHaveLength(0);
  });

  it.each<[string, Partial<SyncDependencies>, object]>([
    [
      "the bridge cannot reach the service: offline, no error",
      {
        bootstrapOfflineCache: () =>
          Promise.reject(
            new Error("Desktop HTTP request failed for https://s/api/sync/bootstrap (x): refused"),
          ),
      },
      { online: false, error: null, syncing: false },
    ],
    [
      "the service refuses the push: the failure's own phase",
      {
        pushAndPull: () =>
          Promise.reject(
            new OfflineRepositoryError(
              "push outbox: send queued operations",
              new ApiError(500, "Internal Server Error"),
            ),
          ),
      },
      {
        online: true,
        error: {
          phase: "push outbox: send queued operations",
          name: "ApiError",
          message: "Internal Server Error",
          diagnostics: DIAGNOSTICS,
        },
      },
    ],
    [
      "a failure without a phase gets the runner's",
      { pushAndPull: () => Promise.reject(new RangeError("bad cursor")) },
      {
        error: { phase: "push and pull queued changes", name: "RangeError", message: "bad cursor" },
      },
    ],
    [
      "a refused bootstrap",
      { bootstrapOfflineCache: () => Promise.reject(new ApiError(403, "Forbidden")) },
      { error: { phase: "bootstrap offline cache", name: "ApiError" } },
    ],
    [
      "a failed refresh: the service was reached",
      { invalidate: () => Promise.reject(new Error("query cache gone")) },
      { online: true, error: { phase: "refresh app queries", message: "query cache gone" } },
    ],
    [
      "a failure without a message, and diagnostics that fail",
      {
        pushAndPull: () => Promise.reject(new Error("")),
        inspectOfflineDatabase: () => Promise.reject(new Error("no IndexedDB")),
      },
      { error: { message: "Sync issue", name: "Error", diagnostics: null } },
    ],
  ])("%s", async (_name, overrides, expected) => {
    const { controller } = environment(overrides);
    controller.setOnline(true);
    await controller.run();
    expect(controller.state).toMatchObject({ syncing: false, pendingCount: 2, ...expected });
    if (controller.state.error) {
      expect(Date.parse(controller.state.error.occurredAt)).not.toBeNaN();
    }
  });

  it("clears the last error when the next run starts", async () => {
    let fail = true;
    const { controller } = environment({
      pushAndPull: async () => {
        if (fail) throw new ApiError(500, "Internal Server Error");
      },
    });
    await controller.run();
    expect(controller.state.error).not.toBeNull();
    fail = false;
    await controller.run();
    expect(controller.state.error).toBeNull();
  });

  it("without a network only goes offline, forgets the error and reads the counts", async () => {
    const { controller, log, env } = environment({
      pushAndPull: () => Promise.reject(new ApiError(500, "x")),
    });
    await controller.run();
    env.online = false;
    env.pending = 5;
    await controller.run();
    expect(log).toEqual(["bootstrap"]);
    expect(controller.state).toMatchObject({ online: false, error: null, pendingCount: 5 });
  });

  it("without a user reads zero counts and syncs nothing", async () => {
    const { controller, log } = environment();
    await controller.readCounts();
    controller.setUser(null);
    await controller.run();
    expect(log).toEqual([]);
    expect(controller.state).toMatchObject({ pendingCount: 0, conflictCount: 0, lastSyncAt: null });
  });
});

describe("retrying while the service is out of reach", () => {
  const refused = () =>
    Promise.reject(new Error("Desktop HTTP request failed for x (d): Couldn't connect to server"));

  it("retries with a growing delay up to a minute, and a run that reaches the service stops it", async () => {
    let reachable = false;
    const { controller, scheduled, fireRetry, log } = environment({
      bootstrapOfflineCache: () => (reachable ? Promise.resolve() : refused()),
    });
    await controller.run();
    const delays = [scheduled[0]?.delayMs];
    for (let i = 0; i < 7; i += 1) {
      await fireRetry();
      delays.push(scheduled[0]?.delayMs);
    }
    expect(delays).toEqual([2000, 4000, 8000, 16000, 32000, 60000, 60000, 60000]);
    expect(controller.state).toMatchObject({ online: false, error: null, syncing: false });

    reachable = true;
    await fireRetry();
    expect(scheduled).toEqual([]);
    expect(controller.state).toMatchObject({ online: true, error: null });
    expect(log).toContain("push 7");

    // The next outage starts again from the shortest delay.
    reachable = false;
    await controller.run();
    expect(scheduled.map((entry) => entry.delayMs)).toEqual([2000]);
  });

  it.each<[string, () => Promise<void>, number[]]>([
    ["a proxy's error page", () => Promise.reject(new ApiError(502, "Bad Gateway")), [2000]],
    ["an overloaded service", () => Promise.reject(new ApiError(503, "Busy")), [2000]],
    ["a refused request", () => Promise.reject(new ApiError(422, "Invalid")), []],
    ["a local store failure", () => Promise.reject(new Error("QuotaExceededError")), []],
  ])("after %s retries: %j", async (_name, pushAndPull, delays) => {
    const { controller, scheduled } = environment({ pushAndPull });
    await controller.run();
    expect(scheduled.map((entry) => entry.delayMs)).toEqual(delays);
  });

  it("a run started meanwhile replaces the waiting retry, and signing out ends retrying", async () => {
    const { controller, scheduled } = environment({ bootstrapOfflineCache: refused });
    await controller.run();
    await controller.run();
    expect(scheduled.map((entry) => entry.delayMs)).toEqual([4000]);
    controller.setUser(null);
    expect(scheduled).toEqual([]);
    expect(controller.retryPending).toBe(false);
  });

  it("a probe while offline shows no run until the service answered", async () => {
    const seen: boolean[] = [];
    const answer = gate();
    const { controller } = environment({
      bootstrapOfflineCache: async () => {
        seen.push(controller.state.syncing);
        await answer.opened;
      },
      pushAndPull: async () => void seen.push(controller.state.syncing),
    });
    controller.setOnline(false);
    const run = controller.run();
    answer.open();
    await run;
    expect(seen).toEqual([false, true]);
    expect(controller.state).toMatchObject({ online: true, syncing: false });
  });
});

describe("reading the counts", () => {
  it("reports its own failure and clears only that on the next success", async () => {
    let broken = true;
    const { controller } = environment({
      countConflicts: async () => {
        if (broken) throw new DOMException("store gone", "NotFoundError");
        return 0;
      },
    });
    await controller.readCounts();
    expect(controller.state.error).toMatchObject({
      phase: "read sync counts",
      name: "NotFoundError",
      message: "store gone",
    });
    broken = false;
    await controller.readCounts();
    expect(controller.state.error).toBeNull();
  });

  it("keeps an error of a run when the counts succeed", async () => {
    const { controller } = environment({
      pushAndPull: () => Promise.reject(new ApiError(500, "x")),
    });
    await controller.run();
    await controller.readCounts();
    expect(controller.state.error?.phase).toBe("push and pull queued changes");
  });

  it("drops counts that arrive for a user who has left", async () => {
    const slow = gate();
    const { controller } = environment({
      countPendingOperations: async (userId) => {
        if (userId === 7) await slow.opened;
        return userId;
      },
    });
    const reading = controller.readCounts();
    controller.setUser({ id: 8, record: { id: 8 } });
    await controller.readCounts();
    slow.open();
    await reading;
    expect(controller.state.pendingCount).toBe(8);
  });
});
