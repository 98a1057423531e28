// @vitest-environment happy-dom
// The sign-in guard with the offline current user: a kept user opens the page at once, whether
// the service answers, hangs or cannot be reached, until the service says otherwise; without a
// kept user the guard waits for the service.

import { testPlatform } from "../platform/index.testing";
import { QueryClientProvider } from "@tanstack/react-query";
import i18n from "i18next";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { initReactI18next } from "react-i18next";
import { MemoryRouter, Route, Routes } from "react-router";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { createQueryClient } from "../lib/query-client";
import { RequireUser } from "./RequireUser";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const KEPT = { id: 4, email: "kept@example.test", display_name: "Kept", role: "user" };
let root: Root | null = null;

beforeAll(async () => {
  await i18n.use(initReactI18next).init({ lng: "en", resources: {} });
});

afterEach(() => {
  act(() => root?.unmount());
  root = null;
  vi.restoreAllMocks();
});

function json(status: number, body: unknown) {
  return new Response(JSON.stringify(body), {
    status,
    headers: { "content-type": "application/json" },
  });
}

async function visit(
  answer: () => Promise<Response>,
  deviceOnline: boolean,
  kept: typeof KEPT | null,
) {
  testPlatform.setOnline(deviceOnline);
  window.fetch = answer;
  const queryClient = createQueryClient();
  queryClient.setQueryData(["me", "cached"], kept);
  const container = document.createElement("div");
  root = createRoot(container);
  act(() =>
    root?.render(
      <QueryClientProvider client={queryClient}>
        <MemoryRouter initialEntries={["/goals"]}>
          <Routes>
            <Route element={<RequireUser />}>
              <Route path="/goals" element={<p>goals page</p>} />
            </Route>
            <Route path="/login" element={<p>sign-in page</p>} />
          </Routes>
        </MemoryRouter>
      </QueryClientProvider>,
    ),
  );
  return container;
}

describe("the sign-in guard", () => {
  it.each<[string, () => Promise<Response>, boolean, string, (typeof KEPT | null)?]>([
    [
      "offline: the service cannot be reached, the kept user stays signed in",
      () => Promise.reject(new TypeError("Failed to fetch")),
      false,
      "goals page",
    ],
    [
      "inside the shell: the bridge fails while the device claims a network",
      () => Promise.reject(new Error("bridge down")),
      true,
      "goals page",
    ],
    [
      "online and still asking: the kept user opens the page at once",
      () => new Promise<Response>(() => {}),
      true,
      "goals page",
    ],
    [
      "nobody kept and the service still asking: loading",
      () => new Promise<Response>(() => {}),
      true,
      "Loading...",
      null,
    ],
    [
      "nobody kept and the service unreachable: the sign-in page",
      () => Promise.reject(new TypeError("Failed to fetch")),
      true,
      "sign-in page",
      null,
    ],
    [
      "a proxy's error page: the kept user stays signed in",
      async () =>
        new Response("<html>502 Bad Gateway</html>", {
          status: 502,
          headers: { "content-type": "text/html" },
        }),
      true,
      "goals page",
    ],
    [
      "the service says signed out",
      async () => json(401, { detail: "Not authenticated" }),
      true,
      "sign-in page",
    ],
    [
      "the service's own user wins",
      async () => json(200, { user: { ...KEPT, id: 9 } }),
      true,
      "goals page",
    ],
  ])("%s", async (_name, answer, deviceOnline, shown, kept = KEPT) => {
    const page = await visit(answer, deviceOnline, kept);
    // Each pause lets the queries answer and the guard render again.
    for (let pause = 0; pause < 100 && page.textContent !== shown; pause += 1) {
      await act(() => new Promise((resolve) => setTimeout(resolve, 10)));
    }
    expect(page.textContent).toBe(shown);
  });
});
