import { describe, expect, inject, it } from "vitest";
import { bridgeTransport, webTransport, type FetchFunction } from "./transport";

const HEALTH = `${inject("serviceOrigin")}/app/api/health`;

describe("the transports", () => {
  it("loads the bridge once, and again after a failed load", async () => {
    const loads: string[] = [];
    let available = false;
    const transport = bridgeTransport(
      async () => {
        loads.push(available ? "ok" : "failed");
        if (!available) throw new Error("bridge script missing");
        return fetch;
      },
      () => "diag",
    );

    await expect(transport(HEALTH)).rejects.toThrow(
      `Desktop HTTP request failed for ${HEALTH} (diag): bridge script missing`,
    );
    available = true;
    expect((await transport(HEALTH)).status).toBe(200);
    expect((await transport(HEALTH)).status).toBe(200);
    expect(loads).toEqual(["failed", "ok"]);
  });

  it("sends through the web's fetch and keeps a network failure a type error", async () => {
    const seen: string[] = [];
    const webFetch: FetchFunction = (url, init) => {
      seen.push(url);
      return fetch(url, init);
    };
    const transport = webTransport(webFetch, () => "diag");
    expect((await transport(HEALTH)).status).toBe(200);
    expect(seen).toEqual([HEALTH]);

    const failing = webTransport(
      () => Promise.reject(new TypeError("Failed to fetch")),
      () => "d",
    );
    await expect(failing(HEALTH)).rejects.toThrow(
      new TypeError(`Network request failed for ${HEALTH} (d): Failed to fetch`),
    );
  });
});
