// The same server over a real loopback socket, as the client and the shell reach it.

import type { AddressInfo } from "node:net";
import { describe, expect, it } from "vitest";
import { FIXTURE_INDEX, serverFixture } from "./helpers.js";

const server = serverFixture(
  {},
  {
    listen: true,
    routes: (app) => app.post("/app/api/__echo", async (request) => ({ received: request.body })),
  },
);
const base = () => `http://127.0.0.1:${server.port}`;

describe("over a socket", () => {
  it("listens on loopback", () => {
    expect((server.app.server.address() as AddressInfo).address).toBe("127.0.0.1");
  });

  it("answers health, the not-found shape and the client page", async () => {
    const health = await fetch(`${base()}/app/api/health`);
    expect(health.status).toBe(200);
    expect(await health.json()).toEqual({ status: "ok" });

    const missing = await fetch(`${base()}/app/api/missing`);
    expect(missing.status).toBe(404);
    expect(await missing.json()).toEqual({ detail: "Not Found" });

    const page = await fetch(`${base()}/app/goals/7`);
    expect(page.status).toBe(200);
    expect(await page.text()).toBe(FIXTURE_INDEX);

    const redirect = await fetch(`${base()}/app`, { redirect: "manual" });
    expect(redirect.status).toBe(302);
    expect(redirect.headers.get("location")).toBe("/app/");
  });

  it("answers a malformed JSON body with 400 in the detail shape", async () => {
    const response = await fetch(`${base()}/app/api/__echo`, {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: '{"title": "unfinished',
    });
    expect(response.status).toBe(400);
    expect(response.headers.get("content-type")).toMatch(/^application\/json/);
    expect(await response.json()).toEqual({ detail: "Malformed JSON body" });
  });
});
