// @vitest-environment happy-dom
// The refused changes in the sync panel: "Retry" queues the change again, "Discard" drops it and
// the device goes back to what the service last confirmed.

import { testPlatform } from "../../platform/index.testing";
import { QueryClientProvider } from "@tanstack/react-query";
import i18n from "i18next";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { initReactI18next } from "react-i18next";
import { afterEach, beforeAll, beforeEach, expect, it, vi } from "vitest";
import { createQueryClient } from "../../lib/query-client";
import { offlineDb } from "../../offline/database";
import type { LocalEntityRow, OutboxEntry } from "../../offline/types";
import { FailedOperationList } from "./FailedOperationList";
import { outsideRunnerStatus, SyncStatusContext } from "../../offline/sync-runner/sync-status";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const USER_ID = 7;
const WAIT = { timeout: 10_000 };
let root: Root | null = null;

const row: LocalEntityRow = {
  userId: USER_ID,
  clientId: "c-1",
  serverId: 40,
  localId: 40,
  data: { id: 40, title: "Refused title", due_date: null },
  revision: 3,
  lastSyncedSnapshot: { id: 40, title: "Confirmed title", due_date: null },
  syncStatus: "pending",
  pendingFields: ["title"],
  deletedAt: null,
};

const failed: OutboxEntry = {
  operationId: "op-1",
  userId: USER_ID,
  entityType: "todo",
  entityClientId: "c-1",
  operation: "update",
  serverId: 40,
  baseRevision: 3,
  baseSnapshot: row.lastSyncedSnapshot,
  patch: { title: "Refused title" },
  createdAt: "2026-01-01T00:00:00.000Z",
  status: "failed",
  lastError: 'The field "operations.0.patch.title" is missing or invalid',
};

beforeAll(async () => {
  await i18n.use(initReactI18next).init({ lng: "en", resources: {} });
});

beforeEach(async () => {
  testPlatform.useIndexedDb();
  await offlineDb().todos.put(row);
  await offlineDb().outbox.put(failed);
});

afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = "";
});

async function render(refresh: () => void) {
  const container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
  const status = { ...outsideRunnerStatus(), userId: USER_ID, pendingCount: 1, refresh };
  act(() =>
    root?.render(
      <QueryClientProvider client={createQueryClient()}>
        <SyncStatusContext.Provider value={status}>
          <FailedOperationList />
        </SyncStatusContext.Provider>
      </QueryClientProvider>,
    ),
  );
  // The list reads the outbox first; a loaded machine may take more than a second for that.
  await vi.waitFor(() => expect(document.body.textContent).toContain("Refused changes"), WAIT);
}

const click = (label: string) =>
  act(async () => {
    const button = [...document.querySelectorAll("button")].find((b) => b.textContent === label);
    button?.click();
    await new Promise((resolve) => setTimeout(resolve, 20));
  });

it("shows the refused change with the service's reason, and 'Retry' queues it again", async () => {
  const refresh = vi.fn();
  await render(refresh);
  expect(document.body.textContent).toContain("Todo · update");
  expect(document.body.textContent).toContain("operations.0.patch.title");
  await click("Retry");
  await vi.waitFor(() => expect(refresh).toHaveBeenCalledTimes(1), WAIT);
  expect(await offlineDb().outbox.get("op-1")).toMatchObject({ status: "pending" });
  expect((await offlineDb().outbox.get("op-1"))?.lastError).toBeUndefined();
});

it("'Discard' drops the change and the task shows the confirmed title again", async () => {
  const refresh = vi.fn();
  await render(refresh);
  await click("Discard");
  await vi.waitFor(() => expect(refresh).toHaveBeenCalledTimes(1), WAIT);
  expect(await offlineDb().outbox.count()).toBe(0);
  expect(await offlineDb().todos.get([USER_ID, "c-1"])).toMatchObject({
    syncStatus: "synced",
    pendingFields: [],
    data: { title: "Confirmed title" },
  });
  expect(refresh).toHaveBeenCalledTimes(1);
});
