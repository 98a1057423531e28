// The service answers only under its own names, and mailed links point at its configured public
// origin whatever Host a request names (a page on a rebinding domain reaches the loopback service
// under a foreign name).

import { request as httpRequest } from "node:http";
import { describe, expect, it } from "vitest";
import { WebSocket } from "ws";
import { loadConfig } from "../src/config.js";
import { API, serverFixture, proofToken } from "./helpers.js";

const PUBLIC_ORIGIN = "https://quorvel.example.test";

const server = serverFixture(
  {
    publicOrigin: PUBLIC_ORIGIN,
    auth: { powDifficulty: 0, emailVerification: false, devRoutes: true },
  },
  { listen: true },
);

/** A raw request over the socket, with exactly the Host given. */
function send(
  host: string,
  path: string,
  options: { method?: string; body?: object; headers?: Record<string, string> } = {},
) {
  return new Promise<{ status: number; body: string }>((resolve, reject) => {
    const body = options.body ? JSON.stringify(options.body) : undefined;
    const outgoing = httpRequest(
      {
        host: "127.0.0.1",
        port: server.port,
        path,
        method: options.method ?? "GET",
        headers: {
          host,
          ...(body ? { "content-type": "application/json" } : {}),
          ...options.headers,
        },
      },
      (response) => {
        let text = "";
        response.setEncoding("utf8");
        response.on("data", (chunk: string) => (text += chunk));
        response.on("end", () => resolve({ status: response.statusCode ?? 0, body: text }));
      },
    );
    outgoing.on("error", reject);
    outgoing.end(body);
  });
}

describe("the Host a request names", () => {
  it.each([
    "evil.example.test",
    `evil.example.test:${19010}`,
    "127.0.0.1.evil.example.test",
    "localhost.evil.example.test",
    "quorvel.example.test.evil.example.test",
    "evil.example.test@127.0.0.1",
  ])("%j is refused on the API, the web client and the notification socket", async (host) => {
    for (const path of [`${API}/health`, "/app/", "/app/settings"]) {
      expect([path, (await send(host, path)).status]).toEqual([path, 421]);
    }
    const socket = new WebSocket(`ws://127.0.0.1:${server.port}${API}/ws/notifications`, {
      headers: { host },
    });
    const status = await new Promise<number>((resolve, reject) => {
      socket.once("unexpected-response", (_request, response) => resolve(response.statusCode ?? 0));
      socket.once("open", () => resolve(101));
      socket.once("error", reject);
    });
    socket.terminate();
    expect(status).toBe(421);
  });

  it.each([
    "127.0.0.1",
    `127.0.0.1:${19010}`,
    "localhost:19010",
    "LOCALHOST",
    "[::1]:19010",
    "quorvel.example.test",
  ])("%j is the service's own", async (host) => {
    const answer = await send(host, `${API}/health`);
    expect(answer.status).toBe(200);
  });
});

describe("mailed links", () => {
  it("point at the configured public origin, not at the Host of the request", async () => {
    const email = "links@example.test";
    await server.app.inject({
      method: "POST",
      url: `${API}/auth/register`,
      payload: {
        email,
        password: "long enough",
        pow_token: await proofToken(server.app, "register"),
      },
    });
    const asked = await send(`localhost:${server.port}`, `${API}/auth/forgot-password`, {
      method: "POST",
      body: { email, pow_token: await proofToken(server.app, "password_reset") },
    });
    expect(asked.status).toBe(200);
    const mailbox = await server.app.inject({ method: "GET", url: `/__dev/mailbox?to=${email}` });
    const [mail] = mailbox.json().messages as { link: string; body: string }[];
    expect(mail?.link).toMatch(/^https:\/\/quorvel\.example\.test\/app\/reset-password\?token=/);
    expect(mail?.body).toContain(mail?.link);
  });

  it("default to the loopback service, and a public origin must be a bare http(s) origin", () => {
    expect(loadConfig({}).publicOrigin).toBe("http://127.0.0.1:19010");
    expect(loadConfig({ QUORVEL_SERVICE_PORT: "8123" }).publicOrigin).toBe("http://127.0.0.1:8123");
    expect(
      loadConfig({ QUORVEL_PUBLIC_ORIGIN: " https://tasks.example.test/ " }).publicOrigin,
    ).toBe("https://tasks.example.test");
    for (const bad of [
      "tasks.example.test",
      "ftp://tasks.example.test",
      "https://tasks.example.test/app",
      "https://user@tasks.example.test",
      "https://tasks.example.test?x=1",
    ]) {
      expect(() => loadConfig({ QUORVEL_PUBLIC_ORIGIN: bad }), bad).toThrow(
        /QUORVEL_PUBLIC_ORIGIN/,
      );
    }
  });
});
