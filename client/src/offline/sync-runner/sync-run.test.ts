// Sync runs over the real offline layer (an in-memory IndexedDB) and the running stand-in
// service: what reaches the service, and what the status says when it cannot be reached or
// refuses a push.

import { beforeEach, describe, expect, inject, it, vi } from "vitest";
import {
  createDevice,
  registerAccount,
  type Account,
  type Device,
} from "../../../test/offline-device";
import { ApiError } from "../../lib/api/api-error";
import type { ApiRequest } from "../../lib/api/api-request";
import * as offline from "../index";
import { SyncController } from "./sync-controller";

const ORIGIN = inject("serviceOrigin");

let account: Account;
let device: Device;
let requests: string[];

beforeEach(async () => {
  account = await registerAccount(ORIGIN);
  device = createDevice(account);
  device.use();
  requests = [];
  const real = account.request;
  device.request = ((path, init) => {
    requests.push(`${init?.method ?? "GET"} ${path.split("?")[0]}`);
    return real(path, init);
  }) as ApiRequest;
});

/** Makes every request to the given path fail the given way. */
function failing(path: string, failure: () => Error) {
  const through = device.request;
  device.request = ((requested, init) =>
    requested.startsWith(path)
      ? Promise.reject(failure())
      : through(requested, init)) as ApiRequest;
}

function runner() {
  const later: (() => void)[] = [];
  const controller = new SyncController({
    ...offline,
    refreshedQueries: () => [],
    invalidate: async () => {},
    deviceOnline: () => device.online,
    later: (run) => void later.push(run),
    schedule: () => () => {},
  });
  controller.setUser({ id: account.userId, record: account.user });
  return { controller, later };
}

describe("a sync run over the offline layer", () => {
  it("sends queued changes and reports the service's state", async () => {
    const { controller } = runner();
    await offline.createOfflineTodo(account.userId, { title: "Queued" });
    await controller.readCounts();
    expect(controller.state.pendingCount).toBe(1);

    await controller.run();
    expect(requests).toEqual(["GET /sync/bootstrap", "POST /sync/push", "GET /sync/changes"]);
    expect(controller.state).toMatchObject({ online: true, error: null, pendingCount: 0 });
    expect(controller.state.lastSyncAt).not.toBeNull();
  });

  it("sends ten changes made during a run with exactly one follow-up", async () => {
    const { controller, later } = runner();
    let release = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    const through = device.request;
    device.request = (async (path, init) => {
      if (path === "/sync/bootstrap" && requests.length === 0) await held;
      return through(path, init);
    }) as ApiRequest;

    const first = controller.run();
    for (let n = 0; n < 10; n += 1) {
      await offline.createOfflineTodo(account.userId, { title: `Change ${n}` });
      void controller.run(); // as the outbox event does
    }
    release();
    await first;
    expect(later).toHaveLength(1);
    later.shift()?.();
    await vi.waitFor(() =>
      expect(controller.state).toMatchObject({ syncing: false, pendingCount: 0 }),
    );
    expect(later).toHaveLength(0);
    expect(requests.filter((r) => r === "GET /sync/bootstrap")).toHaveLength(2);
    expect(requests.filter((r) => r === "POST /sync/push")).toHaveLength(1);
    const lists = await offline.readOfflineTodoLists(account.userId);
    expect(lists.active.filter((todo) => todo.syncStatus === "synced")).toHaveLength(10);
  });

  it("turns offline without an error when the bridge cannot reach the service", async () => {
    const { controller } = runner();
    await offline.createOfflineTodo(account.userId, { title: "Waiting" });
    failing(
      "/sync/",
      () =>
        new Error(
          `Desktop HTTP request failed for ${ORIGIN}/app/api/sync/bootstrap (velvane, test): error sending request`,
        ),
    );
    await controller.run();
    expect(controller.state).toMatchObject({ online: false, error: null, pendingCount: 1 });
  });

  it("reports a refused push with the push's phase and the database's diagnostics", async () => {
    const { controller } = runner();
    await offline.createOfflineTodo(account.userId, { title: "Refused" });
    failing("/sync/push", () => new ApiError(500, "Internal Server Error"));
    await controller.run();
    expect(controller.state).toMatchObject({
      online: true,
      pendingCount: 1,
      error: {
        phase: "push outbox: send queued operations",
        name: "ApiError",
        message: "Internal Server Error",
        diagnostics: { dbName: "quorvel-offline", indexedDbAvailable: true, missingStores: [] },
      },
    });
  });

  it("sends nothing while the device reports no network, and keeps the change", async () => {
    const { controller } = runner();
    device.online = false;
    await offline.createOfflineTodo(account.userId, { title: "Later" });
    await controller.run();
    expect(requests).toEqual([]);
    expect(controller.state).toMatchObject({ online: false, error: null, pendingCount: 1 });
  });
});
