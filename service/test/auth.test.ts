import { createHash } from "node:crypto";
import type { LightMyRequestResponse } from "fastify";
import { beforeAll, describe, expect, it } from "vitest";
import { createSession } from "../src/sessions.js";
import { API, desktopHeaders, errorDetail, serverFixture, proofToken } from "./helpers.js";

// Accounts open at once here; confirmation by e-mail has its own tests.
const server = serverFixture({
  auth: { powDifficulty: 1, emailVerification: false },
});

let serial = 0;
const uniqueEmail = (name: string) => `${name}.${++serial}@example.test`;
const PASSWORD = "correct horse 1";

function sessionCookie(response: LightMyRequestResponse): string {
  const cookie = response.cookies.find((c) => c.name === "quorvel_session");
  if (!cookie) throw new Error("no session cookie was set");
  return cookie.value;
}

async function register(email: string, options: { desktop?: boolean; displayName?: string } = {}) {
  const powToken = await proofToken(server.app, "register");
  return server.app.inject({
    method: "POST",
    url: `${API}/auth/register`,
    headers: options.desktop ? { "x-quorvel-desktop": "velvane" } : {},
    payload: { email, password: PASSWORD, display_name: options.displayName, pow_token: powToken },
  });
}

function me(headers: Record<string, string>) {
  return server.app.inject({ method: "GET", url: `${API}/auth/me`, headers });
}

describe("registration", () => {
  it("creates the user, signs them in by cookie and never echoes the password", async () => {
    const response = await register(`  ${uniqueEmail("Ada").toUpperCase()} `, {
      displayName: "  Ada  ",
    });
    expect(response.statusCode).toBe(201);
    const body = response.json();
    expect(body).toMatchObject({
      verification_required: false,
      desktop_session_id: null,
      user: {
        id: expect.any(Number),
        email: expect.stringMatching(/^ada\.\d+@example\.test$/),
        display_name: "Ada",
        role: "user",
        profile_id: expect.any(String),
        preferences: {},
        metadata: {},
      },
    });
    expect(response.body).not.toContain(PASSWORD);
    expect(response.body).not.toContain("password");

    const cookie = response.cookies.find((c) => c.name === "quorvel_session");
    expect(cookie).toMatchObject({ httpOnly: true, sameSite: "Lax", path: "/app/api" });

    const signedIn = await me({ cookie: `quorvel_session=${sessionCookie(response)}` });
    expect(signedIn.json().user).toEqual(body.user);
  });

  it("hands the desktop shell its token, the same session as the cookie", async () => {
    const response = await register(uniqueEmail("desk"), { desktop: true });
    const token = response.json().desktop_session_id;
    expect(token).toMatch(/^[A-Za-z0-9_-]{43}$/);
    expect(token).toBe(sessionCookie(response));
    expect((await me(desktopHeaders(token))).json().user.id).toBe(response.json().user.id);
  });

  it("keeps only a scrypt hash of the password and a SHA-256 of the session token", async () => {
    const email = uniqueEmail("stored");
    const response = await register(email, { desktop: true });
    const token: string = response.json().desktop_session_id;
    const user = server.app.db
      .prepare("SELECT password_hash FROM users WHERE email = ?")
      .get(email) as {
      password_hash: string;
    };
    expect(user.password_hash).toMatch(/^scrypt\$\d+\$\d+\$\d+\$[A-Za-z0-9+/=]+\$[A-Za-z0-9+/=]+$/);
    expect(user.password_hash).not.toContain(PASSWORD);
    const sessions = server.app.db
      .prepare("SELECT token_hash FROM sessions WHERE user_id = ?")
      .all(response.json().user.id) as { token_hash: string }[];
    expect(sessions).toEqual([{ token_hash: createHash("sha256").update(token).digest("hex") }]);
  });

  it("refuses an address that is taken, whatever its case", async () => {
    const email = uniqueEmail("twice");
    expect((await register(email)).statusCode).toBe(201);
    const again = await register(email.toUpperCase());
    expect(again.statusCode).toBe(409);
    expect(errorDetail(again.json())).toEqual({
      message: "An account with this email already exists",
      code: "auth.register.error.emailTaken",
    });
  });
});

describe("sign-in", () => {
  const email = uniqueEmail("grace");
  beforeAll(async () => {
    await register(email);
  });

  it("opens a new session for the right password, by any case of the address", async () => {
    const response = await server.app.inject({
      method: "POST",
      url: `${API}/auth/login`,
      payload: { email: ` ${email.toUpperCase()}`, password: PASSWORD },
    });
    expect(response.statusCode).toBe(200);
    expect(response.json()).toMatchObject({ desktop_session_id: null, user: { email } });
    const cookie = sessionCookie(response);
    expect((await me({ cookie: `quorvel_session=${cookie}` })).statusCode).toBe(200);
  });

  it.each([
    ["a wrong password", () => email, "wrong password"],
    ["an unknown address", () => uniqueEmail("nobody"), PASSWORD],
  ])("answers %s with the same 401", async (_case, address, password) => {
    const response = await server.app.inject({
      method: "POST",
      url: `${API}/auth/login`,
      payload: { email: address(), password },
    });
    expect(response.statusCode).toBe(401);
    expect(response.cookies).toEqual([]);
    expect(errorDetail(response.json())).toEqual({
      message: "Incorrect email or password",
      code: "auth.login.error.invalidCredentials",
    });
  });
});

describe("who asks", () => {
  let token: string;
  beforeAll(async () => {
    token = (await register(uniqueEmail("who"), { desktop: true })).json().desktop_session_id;
  });

  it.each<[string, (token: string) => Record<string, string>]>([
    ["nothing", () => ({})],
    ["an unknown cookie", () => ({ cookie: "quorvel_session=forged" })],
    ["an unknown token", () => desktopHeaders("forged-token")],
    ["a token without the desktop marker", (t) => ({ authorization: `Bearer ${t}` })],
    [
      "the marker with another value",
      (t) => ({ authorization: `Bearer ${t}`, "x-quorvel-desktop": "web" }),
    ],
    [
      "a token under another scheme",
      (t) => ({ authorization: `Basic ${t}`, "x-quorvel-desktop": "velvane" }),
    ],
  ])("every route is signed out with %s", async (_case, headers) => {
    for (const [method, url] of [
      ["GET", "/auth/me"],
      ["POST", "/auth/logout"],
      ["GET", "/users/me/preferences"],
      ["PATCH", "/users/me/preferences"],
    ] as const) {
      const response = await server.app.inject({
        method,
        url: `${API}${url}`,
        headers: headers(token),
      });
      expect(response.statusCode, `${method} ${url}`).toBe(401);
      expect(errorDetail(response.json())).toEqual({
        message: "Not signed in",
        code: "auth.error.notAuthenticated",
      });
    }
  });

  it("does not accept an expired session", async () => {
    const userId = (await me(desktopHeaders(token))).json().user.id;
    const old = createSession(server.app.db, userId, new Date(Date.now() - 31 * 24 * 3600 * 1000));
    expect((await me(desktopHeaders(old))).statusCode).toBe(401);
    expect((await me({ cookie: `quorvel_session=${old}` })).statusCode).toBe(401);
  });
});

describe("sign-out", () => {
  it("ends the session it was sent with and clears the cookie", async () => {
    const response = await register(uniqueEmail("bye"), { desktop: true });
    const token = response.json().desktop_session_id;
    const other = (
      await server.app.inject({
        method: "POST",
        url: `${API}/auth/login`,
        payload: { email: response.json().user.email, password: PASSWORD },
      })
    ).cookies[0]?.value;

    const out = await server.app.inject({
      method: "POST",
      url: `${API}/auth/logout`,
      headers: desktopHeaders(token),
    });
    expect(out.statusCode).toBe(200);
    expect(out.cookies.find((c) => c.name === "quorvel_session")).toMatchObject({
      value: "",
      path: "/app/api",
    });
    expect((await me(desktopHeaders(token))).statusCode).toBe(401);
    expect((await me({ cookie: `quorvel_session=${token}` })).statusCode).toBe(401);
    // A session of another device stays open.
    expect((await me({ cookie: `quorvel_session=${other}` })).statusCode).toBe(200);
  });
});

describe("language of the messages", () => {
  it.each([
    [{}, "Not signed in"],
    [{ "accept-language": "cs-CZ,cs;q=0.9,en;q=0.8" }, "Nejste přihlášeni"],
    [{ "x-locale": "cs", "accept-language": "en" }, "Nejste přihlášeni"],
    [{ "x-locale": "en", "accept-language": "cs" }, "Not signed in"],
    [{ "x-locale": "de", "accept-language": "de, cs;q=0.5" }, "Nejste přihlášeni"],
    [{ "accept-language": "en;q=0.2, cs;q=0.8" }, "Nejste přihlášeni"],
    [{ "accept-language": "cs;q=0, en" }, "Not signed in"],
  ])("%j → %s", async (headers, message) => {
    expect(errorDetail((await me(headers)).json()).message).toBe(message);
  });

  it("covers the framework's own refusals", async () => {
    const response = await server.app.inject({
      method: "GET",
      url: `${API}/no-such-thing`,
      headers: { "x-locale": "cs" },
    });
    expect(response.json()).toEqual({ detail: "Nenalezeno" });
  });
});
