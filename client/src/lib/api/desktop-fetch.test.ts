import { describe, expect, inject, it } from "vitest";
import { createDesktopFetchTransport, type FetchFunction } from "./desktop-fetch";

const HEALTH = `${inject("serviceOrigin")}/app/api/health`;

describe("the desktop transport", () => {
  it("loads the bridge once, and again after a failed load", async () => {
    const loads: string[] = [];
    let available = false;
    const transport = createDesktopFetchTransport({
      desktop: true,
      loadBridgeFetch: async () => {
        loads.push(available ? "ok" : "failed");
        if (!available) throw new Error("bridge script missing");
        return fetch;
      },
      webFetch: () => Promise.reject(new Error("the web's fetch is not used in the shell")),
      diagnostic: () => "diag",
    });

    await expect(transport(HEALTH)).rejects.toThrow(
      `Desktop HTTP request failed for ${HEALTH} (diag): bridge script missing`,
    );
    available = true;
    expect((await transport(HEALTH)).status).toBe(200);
    expect((await transport(HEALTH)).status).toBe(200);
    expect(loads).toEqual(["failed", "ok"]);
  });

  it("uses the web's fetch elsewhere and never loads the bridge", async () => {
    const seen: string[] = [];
    const webFetch: FetchFunction = (url, init) => {
      seen.push(url);
      return fetch(url, init);
    };
    const transport = createDesktopFetchTransport({
      desktop: false,
      loadBridgeFetch: () => Promise.reject(new Error("must not load")),
      webFetch,
      diagnostic: () => "diag",
    });
    expect((await transport(HEALTH)).status).toBe(200);
    expect(seen).toEqual([HEALTH]);
  });
});
