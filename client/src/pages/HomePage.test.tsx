// @vitest-environment happy-dom
// A super administrator's home is the notice alone: no quick-add line, no stream, no sidebar.

import { QueryClientProvider } from "@tanstack/react-query";
import i18n from "i18next";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { initReactI18next } from "react-i18next";
import { MemoryRouter } from "react-router";
import { afterEach, beforeAll, describe, expect, it } from "vitest";
import { createQueryClient } from "../lib/query-client";
import HomePage from "./HomePage";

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

describe("the home page of a super administrator", () => {
  it("shows only the notice", () => {
    const client = createQueryClient();
    const user = { id: 1, email: "root@example.test", role: "super_admin", profile_id: "root" };
    client.setQueryData(["me"], user);
    client.setQueryData(["me", "cached"], user);
    const container = document.createElement("div");
    document.body.append(container);
    root = createRoot(container);
    act(() =>
      root?.render(
        <QueryClientProvider client={client}>
          <MemoryRouter>
            <HomePage />
          </MemoryRouter>
        </QueryClientProvider>,
      ),
    );
    expect(container.querySelector("h1")?.textContent).toBe("You are logged in as a super admin.");
    expect(container.textContent).toContain("Super admins manage users");
    expect(container.querySelector("input, .task-stream, .activity-sidebar")).toBeNull();
  });
});
