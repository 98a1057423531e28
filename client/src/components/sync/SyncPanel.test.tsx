// @vitest-environment happy-dom
// The badge and the panel beside the runner in a page: what they show for a status, and what
// their buttons do.

import { act, Suspense } from "react";
import { describe, expect, it, vi } from "vitest";
import { settle, syncRunnerPage, USER } from "../../../test/sync-runner-page";
import { ApiError } from "../../lib/api/api-error";
import { offlineDb } from "../../offline/database";
import { testPlatform } from "../../platform/index.testing";
import { OfflineRepositoryError } from "../../offline/repository-error";
import { SyncBadge } from "./SyncBadge";

const page = syncRunnerPage();

const render = (user: object | null = USER) =>
  page.render(
    user,
    undefined,
    <Suspense fallback={null}>
      <SyncBadge />
    </Suspense>,
  );

const badge = () => document.querySelector<HTMLButtonElement>("button.sync-badge");

describe("the badge", () => {
  it("is absent without a user, and says Offline when the device goes offline", async () => {
    await render(null);
    expect(badge()).toBeNull();
    act(() => page.root?.unmount());
    await render();
    expect(badge()).toBeNull(); // online, nothing pending: nothing to tell
    act(() => testPlatform.setOnline(false));
    expect(badge()?.textContent).toBe("Offline");
    act(() => testPlatform.setOnline(true));
  });

  it("closes its panel when it goes away, so that coming back it does not open it by itself", async () => {
    await render();
    act(() => testPlatform.setOnline(false));
    act(() => badge()?.click());
    expect(document.querySelector(".sync-float-panel")).not.toBeNull();
    act(() => testPlatform.setOnline(true));
    await settle();
    expect(badge()).toBeNull();
    act(() => testPlatform.setOnline(false));
    expect(badge()?.getAttribute("aria-expanded")).toBe("false");
    expect(document.querySelector(".sync-float-panel")).toBeNull();
    act(() => testPlatform.setOnline(true));
  });
});

describe("the badge and the panel", () => {
  it("shows queued changes offline with the count and the summary", async () => {
    page.env.online = false;
    page.env.pending = 3;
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
    page.env.push = () =>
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

    page.env.push = async () => {};
    const syncNow = [...document.querySelectorAll("button")].find(
      (b) => b.textContent === "Sync now",
    );
    act(() => syncNow?.click());
    await settle();
    expect(page.runs).toBe(2);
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
    page.env.conflicts = 2;
    await render();
    expect(badge()?.textContent).toBe("Conflict");
    act(() => badge()?.click());
    await act(() =>
      vi.waitFor(() => expect(document.querySelectorAll(".sync-conflict")).toHaveLength(2), {
        timeout: 10_000,
      }),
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
    await act(() =>
      vi.waitFor(async () => expect(await offlineDb().conflicts.count()).toBe(1), {
        timeout: 10_000,
      }),
    );
    await settle();
    expect(page.runs).toBe(2);
    expect((await offlineDb().conflicts.toArray()).map((row) => row.id)).toEqual(["b"]);
  });
});
