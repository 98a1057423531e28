// @vitest-environment happy-dom
// The editor page without the service: it opens as a notice only, and a connection lost while
// editing keeps the form and what was typed, with saving off until the service is back.

import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import i18n from "i18next";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { initReactI18next } from "react-i18next";
import { MemoryRouter, Route, Routes } from "react-router";
import { afterEach, beforeAll, describe, expect, it } from "vitest";
import { outsideRunnerStatus, SyncStatusContext } from "../../offline/sync-runner/sync-status";
import { GoalEditorScreen } from "./GoalEditor";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;

beforeAll(async () => {
  await i18n.use(initReactI18next).init({ lng: "en", resources: {} });
});

afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = "";
});

const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });

/** The page as the sync runner shows it: `online` is what the runner last found. */
const page = (online: boolean) => (
  <SyncStatusContext.Provider value={{ ...outsideRunnerStatus(), online }}>
    <QueryClientProvider client={client}>
      <MemoryRouter initialEntries={["/settings/goals/new"]}>
        <Routes>
          <Route path="/settings/goals/new" element={<GoalEditorScreen />} />
        </Routes>
      </MemoryRouter>
    </QueryClientProvider>
  </SyncStatusContext.Provider>
);

async function openNewGoal(online = true) {
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  await act(async () => root?.render(page(online)));
  return host;
}

const setReachable = (online: boolean) => act(async () => root?.render(page(online)));

const notice = "Focus editing is available when you are back online.";
const createButton = (host: HTMLElement) =>
  [...host.querySelectorAll<HTMLButtonElement>("button[type=submit]")].find(
    (button) => button.textContent === "Create goal",
  );

function type(input: HTMLInputElement, text: string) {
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")?.set;
  setter?.call(input, text);
  input.dispatchEvent(new Event("input", { bubbles: true }));
}

describe("the goal editor without the service", () => {
  it("opened offline shows the heading and the notice only", async () => {
    const host = await openNewGoal(false);
    expect(host.querySelector("h1")?.textContent).toBe("Create goal");
    expect(host.textContent).toContain(notice);
    expect(host.querySelector("form")).toBeNull();
  });

  it("keeps the form and the typed title when the connection goes, saving again once back", async () => {
    const host = await openNewGoal();
    const title = host.querySelector<HTMLInputElement>('input[aria-label="Title"]');
    if (!title) throw new Error("no title field");
    await act(async () => type(title, "Read every day"));
    expect(createButton(host)?.disabled).toBe(false);

    await setReachable(false);
    expect(host.textContent).toContain(notice);
    expect(host.querySelector<HTMLInputElement>('input[aria-label="Title"]')?.value).toBe(
      "Read every day",
    );
    expect(createButton(host)?.disabled).toBe(true);

    await setReachable(true);
    expect(host.textContent).not.toContain(notice);
    expect(createButton(host)?.disabled).toBe(false);
  });
});
