// The current-user query and signing out, against the running stand-in service.

import { QueryClient } from "@tanstack/react-query";
import { createServer } from "node:net";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { createApiRequest } from "../api/api-request";
import { bridgeTransport } from "../../platform/transport";
import { createDesktopTokenStore } from "../api/desktop-token";
import { withBasePath } from "../build-constants";
import { CURRENT_USER_KEY, fetchCurrentUser } from "./current-user";
import { proofToken } from "../../../test/proof-token";
import { signOut } from "./sign-out";

const ORIGIN = inject("serviceOrigin");

function desktopClient(apiBaseUrl = `${ORIGIN}/app/api`) {
  const values = new Map<string, string>();
  const token = createDesktopTokenStore(true, () => ({
    getItem: (k) => values.get(k) ?? null,
    setItem: (k, v) => void values.set(k, v),
    removeItem: (k) => void values.delete(k),
  }));
  const transport = bridgeTransport(
    async () => fetch,
    () => "test",
  );
  const request = createApiRequest({
    apiBaseUrl,
    desktop: true,
    pageOrigin: "velvane://localhost",
    transport,
    token,
    language: () => "en",
    diagnostic: () => "test",
  });
  return { request, token };
}

let serial = 0;
async function signedIn() {
  const client = desktopClient();
  const answer = await client.request<{ user: { id: number }; desktop_session_id: string }>(
    "/auth/register",
    {
      method: "POST",
      body: JSON.stringify({
        email: `session-${++serial}@example.test`,
        password: "long enough",
        pow_token: await proofToken(ORIGIN, "register"),
      }),
    },
  );
  client.token.store(answer.desktop_session_id);
  return { ...client, userId: answer.user.id };
}

describe("the current user", () => {
  it("is the answer's user when signed in, and null (not an error) when signed out", async () => {
    const { request, userId } = await signedIn();
    expect(await fetchCurrentUser(request)).toMatchObject({ id: userId, preferences: {} });
    expect(await fetchCurrentUser(desktopClient().request)).toBeNull();
  });

  it("passes on failures other than 401", async () => {
    const { request } = desktopClient(`${ORIGIN}/app/api/missing`);
    await expect(fetchCurrentUser(request)).rejects.toMatchObject({ status: 404 });
  });
});

// Accepts connections and never answers.
let hangingApi = "";
const hanging = createServer((socket) => socket.on("error", () => {}));
beforeAll(async () => {
  await new Promise<void>((resolve) => hanging.listen(0, "127.0.0.1", resolve));
  const address = hanging.address();
  hangingApi = `http://127.0.0.1:${typeof address === "object" && address ? address.port : 0}/app/api`;
});
afterAll(() => void hanging.close());

describe("signing out", () => {
  it.each([
    ["the service answers", (ok: Awaited<ReturnType<typeof signedIn>>) => ok.request],
    ["the service is unreachable", () => desktopClient("http://127.0.0.1:9/app/api").request],
    ["the service never answers", () => desktopClient(hangingApi).request],
  ])("clears everything and loads /login when %s", async (_name, pick) => {
    const session = await signedIn();
    const queryClient = new QueryClient();
    queryClient.setQueryData(CURRENT_USER_KEY, { id: session.userId });
    const steps: string[] = [];

    await signOut({
      queryClient,
      request: pick(session),
      clearToken: () => {
        steps.push("token");
        session.token.clear();
      },
      forgetPassphrase: () => steps.push("passphrase"),
      forgetUser: async () => void steps.push("kept user"),
      navigate: (url) => steps.push(`navigate ${url}`),
      timeoutMs: 300,
    });

    expect(steps).toEqual([
      "token",
      "passphrase",
      "kept user",
      `navigate ${withBasePath("/login")}`,
    ]);
    expect(session.token.read()).toBeNull();
    expect(queryClient.getQueryCache().getAll()).toEqual([]);
  });

  it("ends the session on the service", async () => {
    const session = await signedIn();
    const token = session.token.read();
    await signOut({ queryClient: new QueryClient(), request: session.request, navigate: () => {} });
    const check = await fetch(`${ORIGIN}/app/api/auth/me`, {
      headers: { authorization: `Bearer ${token}`, "x-quorvel-desktop": "velvane" },
    });
    expect(check.status).toBe(401);
  });
});
