// @vitest-environment happy-dom
// The runner in a page: what starts a run and what the socket's messages refresh.

import { act } from "react";
import { testPlatform } from "../../platform/index.testing";
import { toast } from "sonner";
import { describe, expect, it, vi } from "vitest";
import { raise, settle, syncRunnerPage, USER } from "../../../test/sync-runner-page";
import { registerSyncRefreshes } from "../sync-refreshes";

const page = syncRunnerPage();

describe("when runs start", () => {
  it("runs at once for a signed-in user and then every minute", async () => {
    await page.render();
    expect(page.runs).toBe(1);
    expect(page.seen).toMatchObject({ userId: 5, online: true, syncing: false });
    await act(async () => void vi.advanceTimersByTime(60_000));
    await settle();
    expect(page.runs).toBe(2);
  });

  it("right after the page starts, the first run waits for the page's first paint", async () => {
    page.env.lastSyncAt = "2026-03-01T10:00:00.000Z";
    await page.render(USER, () => 60);
    expect(page.runs).toBe(0);
    await act(async () => await new Promise((resolve) => setTimeout(resolve, 120)));
    expect(page.runs).toBe(1);
  });

  it("on a device that never synced the user, the first run does not wait", async () => {
    page.env.lastSyncAt = null;
    await page.render(USER, () => 60_000);
    await settle();
    expect(page.runs).toBe(1);
  });

  it("runs again at once for a changed user record and restarts the minute", async () => {
    await page.render();
    await act(async () => void vi.advanceTimersByTime(40_000));
    act(() => page.queryClient.setQueryData(["me"], { ...USER, display_name: "Ann B." }));
    await settle();
    expect(page.runs).toBe(2);
    await act(async () => void vi.advanceTimersByTime(40_000));
    expect(page.runs).toBe(2);
    await act(async () => void vi.advanceTimersByTime(20_000));
    await settle();
    expect(page.runs).toBe(3);
  });

  it("does nothing without a user", async () => {
    await page.render(null);
    await act(async () => void vi.advanceTimersByTime(120_000));
    expect(page.runs).toBe(0);
    expect(page.sockets).toHaveLength(0);
  });

  it("follows the outbox of this user only, and runs only with a network", async () => {
    await page.render();
    page.env.pending = 4;
    raise("quorvel:offline-outbox-changed", { userId: 6 });
    await settle();
    expect([page.runs, page.seen.pendingCount]).toEqual([1, 0]);

    raise("quorvel:offline-outbox-changed", { userId: 5 });
    await settle();
    expect([page.runs, page.seen.pendingCount]).toEqual([2, 4]);

    page.env.online = false;
    page.env.pending = 5;
    raise("quorvel:offline-outbox-changed", { userId: 5 });
    await settle();
    expect([page.runs, page.seen.pendingCount]).toEqual([2, 5]);
  });

  it("goes offline and back online with the device's reports, running when it returns", async () => {
    await page.render();
    act(() => testPlatform.setOnline(false));
    expect(page.seen.online).toBe(false);
    act(() => testPlatform.setOnline(true));
    await settle();
    expect(page.seen.online).toBe(true);
    expect(page.runs).toBe(2);
  });

  it("tells who refused a share, for this user only", async () => {
    const error = vi.spyOn(toast, "error").mockImplementation(() => 0);
    await page.render();
    raise("quorvel:offline-failed-shares", { userId: 9, names: ["Eve"] });
    raise("quorvel:offline-failed-shares", { userId: 5, names: ["Bob", "Cecilia"] });
    expect(error.mock.calls).toEqual([
      ["Could not share with Bob, Cecilia — they haven't enabled sharing with you"],
    ]);
  });
});

describe("the notification socket", () => {
  it("refreshes the screens registered for a message, and stops after a refusal", async () => {
    registerSyncRefreshes({ onNotification: { todo_updated: [["todo-list"], ["shared-todos"]] } });
    registerSyncRefreshes({
      onNotification: { todo_updated: [["timeline"]], log_item_updated: [["log-items"]] },
    });
    await page.render();
    const invalidate = vi.spyOn(page.queryClient, "invalidateQueries");
    expect(page.sockets).toHaveLength(1);
    expect(page.sockets[0]?.url).toMatch(/^wss?:\/\/.*\/ws\/notifications$/);
    act(() => page.sockets[0]?.onmessage?.({ data: '{"type":"todo_updated"}' } as MessageEvent));
    act(() =>
      page.sockets[0]?.onmessage?.({ data: '{"type":"log_item_updated"}' } as MessageEvent),
    );
    act(() => page.sockets[0]?.onmessage?.({ data: '{"type":"other"}' } as MessageEvent));
    expect(invalidate.mock.calls.map(([filters]) => filters?.queryKey)).toEqual([
      ["todo-list"],
      ["shared-todos"],
      ["timeline"],
      ["log-items"],
    ]);
    invalidate.mockClear();
    act(() => page.sockets[0]?.onclose?.({ code: 1008 } as CloseEvent));
    expect(invalidate.mock.calls.map(([filters]) => filters?.queryKey)).toEqual([["me"]]);
  });

  it("a message that the store is behind starts a run instead of re-reading the stale store", async () => {
    registerSyncRefreshes({
      pullOn: ["todo_updated"],
      onNotification: { todo_updated: [["todo-feed"]] },
    });
    await page.render();
    const invalidate = vi.spyOn(page.queryClient, "invalidateQueries");
    const before = page.runs;
    act(() => page.sockets[0]?.onmessage?.({ data: '{"type":"todo_updated"}' } as MessageEvent));
    await settle();
    // The run pulls and then reads the registered lists again; only lists the store does not
    // hold are read at once.
    expect(page.runs).toBe(before + 1);
    expect(invalidate.mock.calls.map(([filters]) => filters?.queryKey)).toContainEqual([
      "todo-feed",
    ]);
  });

  it("closes when the user signs out", async () => {
    await page.render();
    act(() => page.queryClient.setQueryData(["me"], null));
    await settle();
    expect(page.sockets[0]?.close).toHaveBeenCalled();
    expect(page.seen.userId).toBeNull();
  });
});

describe("outside the runner", () => {
  it("reports the device's network and nothing else", () => {
    page.renderProbe();
    expect(page.seen).toMatchObject({
      online: true,
      syncing: false,
      error: null,
      pendingCount: 0,
      conflictCount: 0,
      lastSyncAt: null,
      userId: null,
    });
  });
});
