// apiRequest against the running stand-in service (started by the test setup), over real HTTP.

import { createServer, type Server, type Socket } from "node:net";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { isNetworkLikeFailure } from "./network-failure";
import { ApiError } from "./api-error";
import { createApiRequest } from "./api-request";
import { bridgeTransport, webTransport } from "../../platform/transport";
import { createDesktopTokenStore, DESKTOP_SESSION_KEY } from "./desktop-token";
import { RequestTimeoutError } from "./time-limit";
import { proofToken } from "../../../test/proof-token";

const ORIGIN = inject("serviceOrigin");
const API = `${ORIGIN}/app/api`;
// The same service under another origin: not the service as far as the client can tell.
const OTHER_ORIGIN = ORIGIN.replace("127.0.0.1", "localhost");
const DIAGNOSTIC = "api=test;desktop=test";

function memoryStorage() {
  const values = new Map<string, string>();
  return {
    values,
    getItem: (key: string) => values.get(key) ?? null,
    setItem: (key: string, value: string) => void values.set(key, value),
    removeItem: (key: string) => void values.delete(key),
  };
}

/** An API client as the page builds one; the desktop variant uses Node's fetch as its bridge. */
function client(options: { desktop: boolean; language?: string; apiBaseUrl?: string }) {
  const storage = memoryStorage();
  const token = createDesktopTokenStore(options.desktop, () => storage);
  const transport = options.desktop
    ? bridgeTransport(
        async () => fetch,
        () => DIAGNOSTIC,
      )
    : webTransport(fetch, () => DIAGNOSTIC);
  const request = createApiRequest({
    apiBaseUrl: options.apiBaseUrl ?? API,
    desktop: options.desktop,
    pageOrigin: options.desktop ? "velvane://localhost" : ORIGIN,
    transport,
    token,
    language: () => options.language ?? "en",
    diagnostic: () => DIAGNOSTIC,
  });
  return { request, token, storage };
}

interface Echo {
  method: string;
  headers: Record<string, string | undefined>;
}

let serial = 0;
async function registerDesktopUser(request: ReturnType<typeof client>["request"]) {
  return request<{ user: { id: number; email: string }; desktop_session_id: string | null }>(
    "/auth/register",
    {
      method: "POST",
      body: JSON.stringify({
        email: `api-${++serial}@example.test`,
        password: "long enough",
        pow_token: await proofToken(ORIGIN, "register"),
      }),
    },
  );
}

async function rejection(promise: Promise<unknown>): Promise<ApiError> {
  const error = await promise.then(
    () => undefined,
    (e: unknown) => e,
  );
  expect(error).toBeInstanceOf(ApiError);
  return error as ApiError;
}

describe("headers", () => {
  const desktop = client({ desktop: true, language: "cs" });
  beforeAll(() => desktop.token.store("the-token"));

  it.each<[string, string, { auth: boolean }]>([
    ["a service path", "/__test/echo", { auth: true }],
    ["an absolute service URL", `${API}/__test/echo`, { auth: true }],
    ["the service's origin outside the API", `${ORIGIN}/__test/echo`, { auth: false }],
    ["another origin", `${OTHER_ORIGIN}/app/api/__test/echo`, { auth: false }],
  ])(
    "%s: language always, token and desktop marker only to the service",
    async (_n, path, { auth }) => {
      const { headers } = await desktop.request<Echo>(path);
      expect(headers["accept-language"]).toBe("cs");
      expect(headers["x-locale"]).toBe("cs");
      expect(headers.authorization).toBe(auth ? "Bearer the-token" : undefined);
      expect(headers["x-quorvel-desktop"]).toBe(auth ? "velvane" : undefined);
    },
  );

  it("leaves the caller's own headers alone", async () => {
    const { headers } = await desktop.request<Echo>("/__test/echo", {
      headers: { Authorization: "Bearer mine", "X-Locale": "en", "X-Quorvel-Desktop": "other" },
    });
    expect(headers).toMatchObject({
      authorization: "Bearer mine",
      "x-locale": "en",
      "accept-language": "cs",
      "x-quorvel-desktop": "other",
    });
  });

  it("sends JSON bodies as JSON, and form data as multipart", async () => {
    const json = await desktop.request<Echo>("/__test/echo", { method: "POST", body: "{}" });
    expect(json.headers["content-type"]).toBe("application/json");
    const form = new FormData();
    form.set("file", new Blob(["x"]), "x.txt");
    const multipart = await desktop.request<Echo>("/__test/echo", { method: "POST", body: form });
    expect(multipart.headers["content-type"]).toMatch(/^multipart\/form-data; boundary=/);
    const none = await desktop.request<Echo>("/__test/echo");
    expect(none.headers["content-type"]).toBeUndefined();
  });

  it("outside the shell never reads or sends a stored token", async () => {
    const web = client({ desktop: false });
    web.storage.setItem(DESKTOP_SESSION_KEY, "left-by-the-shell");
    const { headers } = await web.request<Echo>("/__test/echo");
    expect(headers.authorization).toBeUndefined();
    expect(headers["x-quorvel-desktop"]).toBeUndefined();
    expect(headers["accept-language"]).toBe("en");
  });
});

describe("the desktop session", () => {
  it("signs in with the token from the answer and keeps it until a 401", async () => {
    const { request, token } = client({ desktop: true });
    const registered = await registerDesktopUser(request);
    token.store(registered.desktop_session_id);
    expect(token.read()).toMatch(/^[\w-]{43}$/);

    const me = await request<{ user: { id: number } }>("/auth/me");
    expect(me.user.id).toBe(registered.user.id);

    token.store("expired-or-forged");
    const error = await rejection(request("/auth/me"));
    expect(error).toMatchObject({ status: 401, code: "auth.error.notAuthenticated" });
    expect(token.read()).toBeNull();
  });

  it("forgets the token after a successful sign-out, whose answer is JSON", async () => {
    const { request, token } = client({ desktop: true });
    const registered = await registerDesktopUser(request);
    token.store(registered.desktop_session_id);
    const answer = await request("/auth/logout", { method: "POST" });
    expect(answer).not.toBeNull();
    expect(token.read()).toBeNull();
    // The service ended the session too.
    const check = await fetch(`${API}/auth/me`, {
      headers: {
        authorization: `Bearer ${registered.desktop_session_id}`,
        "x-quorvel-desktop": "velvane",
      },
    });
    expect(check.status).toBe(401);
  });

  it("keeps the token when another request succeeds", async () => {
    const { request, token } = client({ desktop: true });
    token.store((await registerDesktopUser(request)).desktop_session_id);
    await request("/users/me/preferences");
    expect(token.read()).not.toBeNull();
  });
});

describe("failures", () => {
  const { request } = client({ desktop: false });

  it("extends a 404 with ' for ', the URL and the diagnostic", async () => {
    const error = await rejection(request("/no/such/thing"));
    expect(error.status).toBe(404);
    expect(error.code).toBeUndefined();
    expect(error.message).toBe(`Not Found for ${API}/no/such/thing (${DIAGNOSTIC})`);
  });

  it.each<[string, () => Promise<unknown>, number, string, string | undefined]>([
    [
      "detail as text",
      () => request("/auth/login", { method: "POST", body: "{not json" }),
      400,
      "Malformed JSON body",
      undefined,
    ],
    [
      "detail as an object with a code",
      () =>
        request("/auth/login", {
          method: "POST",
          body: JSON.stringify({ email: "nobody@example.test", password: "whatever1" }),
        }),
      401,
      "Incorrect email or password",
      "auth.login.error.invalidCredentials",
    ],
    [
      "the message in the client's language",
      () => client({ desktop: false, language: "cs" }).request("/auth/me"),
      401,
      "Nejste přihlášeni",
      "auth.error.notAuthenticated",
    ],
    ["a nested detail", () => request("/__test/nested-detail"), 409, "Already there", undefined],
    [
      "a body that is not JSON",
      () => request("/__test/plain-error"),
      502,
      "Bad Gateway",
      undefined,
    ],
  ])("reads %s", async (_name, send, status, message, code) => {
    const error = await rejection(send());
    expect({ status: error.status, message: error.message, code: error.code }).toEqual({
      status,
      message,
      code,
    });
  });

  it.each([
    ["an empty body", `${ORIGIN}/app/empty.txt`],
    ["an HTML page", `${ORIGIN}/app/`],
  ])("reads %s as null", async (_name, url) => {
    await expect(request(url)).resolves.toBeNull();
  });

  it("names the URL and the diagnostic when nothing answers", async () => {
    const port = await closedPort();
    const url = `http://127.0.0.1:${port}/app/api`;
    const web = client({ desktop: false, apiBaseUrl: url });
    const desktop = client({ desktop: true, apiBaseUrl: url });

    const webError = await web.request("/auth/me").catch((e: unknown) => e);
    expect(webError).toBeInstanceOf(TypeError);
    expect((webError as Error).message).toMatch(
      new RegExp(`^Network request failed for ${url}/auth/me \\(${DIAGNOSTIC}\\): .+`),
    );

    const desktopError = await desktop.request("/auth/me").catch((e: unknown) => e);
    expect(desktopError).not.toBeInstanceOf(TypeError);
    expect((desktopError as Error).message).toMatch(
      new RegExp(`^Desktop HTTP request failed for ${url}/auth/me \\(${DIAGNOSTIC}\\): .+`),
    );
  });
});

describe("time limits", () => {
  /** A loopback server that accepts connections and then does `answer` with each socket. */
  async function stallingServer(answer: (socket: Socket) => void): Promise<string> {
    const server = createServer((socket) => {
      socket.on("error", () => {});
      answer(socket);
    });
    await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
    servers.push(server);
    const address = server.address();
    return `http://127.0.0.1:${typeof address === "object" && address ? address.port : 0}/app/api`;
  }
  const servers: Server[] = [];
  afterAll(() => servers.forEach((server) => server.close()));

  const headersOnly = (socket: Socket) =>
    socket.write(
      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{",
    );

  it.each([
    ["never answers", () => {}],
    ["sends its headers, then stalls in the body", headersOnly],
  ])("a service that %s fails as a time-out, never as an empty answer", async (_name, answer) => {
    const apiBaseUrl = await stallingServer(answer);
    for (const desktop of [false, true]) {
      const { request } = client({ desktop, apiBaseUrl });
      const started = Date.now();
      const error = await request("/sync/bootstrap", { timeoutMs: 300 }).catch((e: unknown) => e);
      expect(error).toBeInstanceOf(RequestTimeoutError);
      expect((error as Error).message).toBe(
        `Request timed out after 0.3 s for ${apiBaseUrl}/sync/bootstrap`,
      );
      expect(isNetworkLikeFailure(error)).toBe(true);
      expect(Date.now() - started).toBeLessThan(5000);
    }
  });

  it("a caller's abort stays an abort, not a time-out", async () => {
    const apiBaseUrl = await stallingServer(() => {});
    const { request } = client({ desktop: false, apiBaseUrl });
    const controller = new AbortController();
    const pending = request("/auth/me", { signal: controller.signal, timeoutMs: 10_000 });
    controller.abort();
    const error = await pending.catch((e: unknown) => e);
    expect(error).toBeInstanceOf(Error);
    expect(error).not.toBeInstanceOf(RequestTimeoutError);
  });
});

async function closedPort(): Promise<number> {
  return new Promise((resolve) => {
    const server = createServer().listen(0, "127.0.0.1", () => {
      const address = server.address();
      server.close(() => resolve(typeof address === "object" && address ? address.port : 9));
    });
  });
}
