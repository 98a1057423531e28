// Whatever a client sends, the answer is a 4xx in the contract's shape, never a 500.

import { beforeAll, describe, expect, it } from "vitest";
import { API, desktopHeaders, errorDetail, serverFixture, proofToken } from "./helpers.js";

let session: Record<string, string>;

const server = serverFixture({
  bodyLimit: 4096,
  auth: { powDifficulty: 1, emailVerification: false },
});

beforeAll(async () => {
  const response = await server.app.inject({
    method: "POST",
    url: `${API}/auth/register`,
    headers: { "x-quorvel-desktop": "velvane" },
    payload: {
      email: "someone@example.test",
      password: "long enough",
      pow_token: await proofToken(server.app, "register"),
    },
  });
  session = desktopHeaders(response.json().desktop_session_id);
});

const JSON_TYPE = { "content-type": "application/json" };
type Case = [
  name: string,
  method: "POST" | "PATCH",
  path: string,
  body: string,
  status: number,
  detail: { message: string; code?: string },
];

const invalid = (field: string) => ({
  message: `The field "${field}" is missing or invalid`,
  code: "request.error.invalidField",
});
const unknown = (field: string) => ({
  message: `The field "${field}" is not accepted here`,
  code: "request.error.unknownField",
});
const notAnObject = {
  message: "The request body must be a JSON object",
  code: "request.error.invalidBody",
};
const malformed = { message: "Malformed JSON body" };
const login = (body: unknown) => JSON.stringify(body);

const CASES: Case[] = [
  ["unfinished JSON", "POST", "/auth/login", '{"email": "a@b.cz", ', 400, malformed],
  ["single quotes", "POST", "/auth/login", "{'email': 1}", 400, malformed],
  ["an empty JSON body", "POST", "/auth/login", "", 400, malformed],
  ["a prototype key", "POST", "/auth/login", '{"__proto__": {"x": 1}}', 400, malformed],
  ["a JSON array", "POST", "/auth/login", "[]", 422, notAnObject],
  ["JSON null", "POST", "/auth/login", "null", 422, notAnObject],
  ["a JSON text", "POST", "/auth/login", '"a@b.cz"', 422, notAnObject],
  ["no password", "POST", "/auth/login", login({ email: "a@b.cz" }), 422, invalid("password")],
  [
    "an e-mail that is a number",
    "POST",
    "/auth/login",
    login({ email: 42, password: "long enough" }),
    422,
    invalid("email"),
  ],
  [
    "a password that is a number",
    "POST",
    "/auth/login",
    login({ email: "a@b.cz", password: 12345678 }),
    422,
    invalid("password"),
  ],
  [
    "an unexpected field",
    "POST",
    "/auth/login",
    login({ email: "a@b.cz", password: "long enough", role: "admin" }),
    422,
    unknown("role"),
  ],
  [
    "a password longer than any",
    "POST",
    "/auth/login",
    login({ email: "a@b.cz", password: "x".repeat(1025) }),
    422,
    invalid("password"),
  ],
  [
    "a malformed address",
    "POST",
    "/auth/register",
    login({ email: "not an address", password: "long enough" }),
    422,
    { message: "Enter a valid email address", code: "auth.register.error.invalidEmail" },
  ],
  [
    "a short password",
    "POST",
    "/auth/register",
    login({ email: "new@example.test", password: "1234567" }),
    422,
    {
      message: "The password must have at least 8 characters",
      code: "auth.register.error.passwordTooShort",
    },
  ],
  [
    "a display name that is an object",
    "POST",
    "/auth/register",
    login({ email: "new@example.test", password: "long enough", display_name: {} }),
    422,
    invalid("display_name"),
  ],
  [
    "a nonce given as a number",
    "POST",
    "/auth/pow/verify",
    login({ challenge_id: "c", nonce: 5, context: "login" }),
    422,
    invalid("nonce"),
  ],
  [
    "an unknown proof context",
    "POST",
    "/auth/pow/verify",
    login({ challenge_id: "c", nonce: "5", context: "admin" }),
    422,
    invalid("context"),
  ],
  ["a reset request without e-mail", "POST", "/auth/forgot-password", "{}", 422, invalid("email")],
  [
    "a reset token given as a number",
    "POST",
    "/auth/reset-password",
    login({ token: 1, new_password: "long enough" }),
    422,
    invalid("token"),
  ],
  [
    "an empty verification token",
    "POST",
    "/auth/verify-email",
    login({ token: "" }),
    422,
    invalid("token"),
  ],
  [
    "an extra field on resend",
    "POST",
    "/auth/resend-verification",
    login({ email: "a@b.cz", admin: true }),
    422,
    unknown("admin"),
  ],
  ["preferences as a list", "PATCH", "/users/me/preferences", "[1]", 422, notAnObject],
  [
    "a page size given as text",
    "PATCH",
    "/users/me/preferences",
    login({ items_per_page: "5" }),
    422,
    invalid("items_per_page"),
  ],
  [
    "a page size out of range",
    "PATCH",
    "/users/me/preferences",
    login({ items_per_someday: 51 }),
    422,
    invalid("items_per_someday"),
  ],
  [
    "an unknown week start",
    "PATCH",
    "/users/me/preferences",
    login({ week_start_day: "friday" }),
    422,
    invalid("week_start_day"),
  ],
  [
    "a switch given as text",
    "PATCH",
    "/users/me/preferences",
    login({ privacy_public_profile: "yes" }),
    422,
    invalid("privacy_public_profile"),
  ],
  [
    "null for a field that is never null",
    "PATCH",
    "/users/me/preferences",
    login({ enable_planning: null }),
    422,
    invalid("enable_planning"),
  ],
  [
    "an unknown preference",
    "PATCH",
    "/users/me/preferences",
    login({ password_hash: "x" }),
    422,
    unknown("password_hash"),
  ],
];

describe("bad input", () => {
  it.each(CASES)("%s", async (_name, method, path, body, status, detail) => {
    const response = await server.app.inject({
      method,
      url: `${API}${path}`,
      headers: { ...JSON_TYPE, ...(method === "PATCH" ? session : {}) },
      payload: body,
    });
    expect(response.statusCode).toBe(status);
    expect(response.headers["content-type"]).toMatch(/^application\/json/);
    expect(errorDetail(response.json())).toEqual(detail);
  });

  it.each([
    ["POST", "/auth/login"],
    ["POST", "/auth/register"],
    ["PATCH", "/users/me/preferences"],
  ] as const)("%s %s refuses a body over the limit with 413", async (method, path) => {
    const response = await server.app.inject({
      method,
      url: `${API}${path}`,
      headers: { ...JSON_TYPE, ...(method === "PATCH" ? session : {}) },
      payload: JSON.stringify({ email: "x".repeat(5000), password: "long enough" }),
    });
    expect(response.statusCode).toBe(413);
    expect(response.json()).toEqual({ detail: "Request body is too large" });
  });

  it.each([
    ["text/xml", 415, "<email/>"],
    ["text/plain", 422, '{"email":"a@b.cz","password":"long enough"}'],
    ["application/x-www-form-urlencoded", 415, "email=a%40b.cz&password=long+enough"],
  ])("a %s body is not taken for JSON (%i)", async (type, status, payload) => {
    const response = await server.app.inject({
      method: "POST",
      url: `${API}/auth/login`,
      headers: { "content-type": type },
      payload,
    });
    expect(response.statusCode).toBe(status);
    errorDetail(response.json());
  });

  it("does not look at the body of a stranger's request", async () => {
    const response = await server.app.inject({
      method: "PATCH",
      url: `${API}/users/me/preferences`,
      headers: JSON_TYPE,
      payload: "{not json",
    });
    expect(response.statusCode).toBe(401);
  });
});
