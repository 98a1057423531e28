// The encryption setup routes: the status, a setup that stands until reset, the user record's
// copy of the status, and refusals in the contract's shape.

import { randomBytes } from "node:crypto";
import { beforeAll, describe, expect, it } from "vitest";
import { API, errorDetail, serverFixture, signUpDesktop } from "./helpers.js";

let ann: Record<string, string>;
let ben: Record<string, string>;

const signUp = (email: string) => signUpDesktop(server.app, email);

const server = serverFixture({
  auth: { powDifficulty: 1, emailVerification: false },
});

beforeAll(async () => {
  ann = await signUp("ann@example.test");
  ben = await signUp("ben@example.test");
});

/** Bytes laid out as a token (version 0x80, time, IV, cipher blocks, HMAC) in URL-safe base64
 * with padding; the service cannot tell a real one from this. */
function tokenShaped(cipherBytes = 16, version = 0x80): string {
  const bytes = randomBytes(25 + cipherBytes + 32);
  bytes[0] = version;
  bytes.fill(0, 1, 5); // a time in this century: the first characters are "gAAAAA"
  return bytes.toString("base64").replaceAll("+", "-").replaceAll("/", "_");
}

const SALT = "00112233445566778899aabbccddeeff";
const NO_KEY = { has_key: false, key_check: null, salt: null };

const status = async (headers: Record<string, string>) =>
  (
    await server.app.inject({
      method: "GET",
      url: `${API}/users/me/encryption-key/status`,
      headers,
    })
  ).json();
const setup = (headers: Record<string, string>, payload: object) =>
  server.app.inject({
    method: "POST",
    url: `${API}/users/me/encryption-key/setup`,
    headers,
    payload,
  });
const reset = (headers: Record<string, string>) =>
  server.app.inject({ method: "DELETE", url: `${API}/users/me/encryption-key`, headers });
const me = async (headers: Record<string, string>) =>
  (await server.app.inject({ method: "GET", url: `${API}/auth/me`, headers })).json().user;

describe("encryption setup", () => {
  it("stands until reset, and the user record carries the same status", async () => {
    expect(await status(ann)).toEqual(NO_KEY);
    expect((await me(ann)).encryption_key_status).toEqual(NO_KEY);

    const keyCheck = tokenShaped();
    expect(keyCheck).toMatch(/=$/);
    const created = await setup(ann, { key_check: keyCheck, salt: SALT });
    expect(created.statusCode).toBe(200);
    const stored = { has_key: true, key_check: keyCheck, salt: SALT };
    expect(created.json()).toEqual(stored);
    expect(await status(ann)).toEqual(stored);
    expect((await me(ann)).encryption_key_status).toEqual(stored);
    const preferences = await server.app.inject({
      method: "PATCH",
      url: `${API}/users/me/preferences`,
      headers: ann,
      payload: { week_start_day: "monday" },
    });
    expect(preferences.json().user.encryption_key_status).toEqual(stored);
    // Other people keep their own (absent) setup.
    expect(await status(ben)).toEqual(NO_KEY);

    // A second setup would strand everything encrypted under the first salt.
    const again = await setup(ann, { key_check: tokenShaped(), salt: "ff".repeat(16) });
    expect(again.statusCode).toBe(409);
    expect(errorDetail(again.json())).toEqual({
      message: "Encryption is already set up. Reset it before setting up a new passphrase.",
      code: "encryption.error.alreadyConfigured",
    });
    expect(await status(ann)).toEqual(stored);

    const removed = await reset(ann);
    expect(removed.statusCode).toBe(200);
    expect(removed.json()).toEqual(NO_KEY);
    expect(await status(ann)).toEqual(NO_KEY);
    expect((await reset(ann)).json()).toEqual(NO_KEY);

    const fresh = { key_check: tokenShaped(48), salt: "ff".repeat(16) };
    expect((await setup(ann, fresh)).json()).toEqual({ has_key: true, ...fresh });
  });

  it("tells the user's other devices through the change feed", async () => {
    const feed = async () =>
      (
        await server.app.inject({
          method: "GET",
          url: `${API}/sync/changes?after=0&limit=100`,
          headers: ben,
        })
      ).json() as { events: { entity_type: string; entity: Record<string, unknown> }[] };
    const before = (await feed()).events.length;
    await setup(ben, { key_check: tokenShaped(), salt: SALT });
    const events = (await feed()).events;
    expect(events.length).toBe(before + 1);
    expect(events.at(-1)).toMatchObject({
      entity_type: "user_profile",
      entity: { encryption_key_status: { has_key: true, salt: SALT } },
    });
    await reset(ben);
    expect((await feed()).events.at(-1)?.entity.encryption_key_status).toEqual(NO_KEY);
  });

  const invalid = (field: string) => ({
    message: `The field "${field}" is missing or invalid`,
    code: "request.error.invalidField",
  });
  const cases: [string, object, number, { message: string; code?: string }][] = [
    ["no salt", { key_check: tokenShaped() }, 422, invalid("salt")],
    [
      "an uppercase salt",
      { key_check: tokenShaped(), salt: SALT.toUpperCase() },
      422,
      invalid("salt"),
    ],
    ["a short salt", { key_check: tokenShaped(), salt: SALT.slice(2) }, 422, invalid("salt")],
    [
      "a salt that is not hex",
      { key_check: tokenShaped(), salt: "zz".repeat(16) },
      422,
      invalid("salt"),
    ],
    ["a number as salt", { key_check: tokenShaped(), salt: 1234 }, 422, invalid("salt")],
    ["a plain key check", { key_check: "x".repeat(120), salt: SALT }, 422, invalid("key_check")],
    [
      "a key check too short",
      { key_check: tokenShaped().slice(0, 96), salt: SALT },
      422,
      invalid("key_check"),
    ],
    [
      "a key check that is huge",
      { key_check: tokenShaped(2000), salt: SALT },
      422,
      invalid("key_check"),
    ],
    [
      "a key check cut mid-quad",
      { key_check: tokenShaped(32).slice(0, -2), salt: SALT },
      422,
      invalid("key_check"),
    ],
    [
      "ciphertext of no whole block",
      { key_check: tokenShaped(17), salt: SALT },
      422,
      invalid("key_check"),
    ],
    [
      "another field",
      { key_check: tokenShaped(), salt: SALT, passphrase: "secret" },
      422,
      {
        message: 'The field "passphrase" is not accepted here',
        code: "request.error.unknownField",
      },
    ],
  ];

  it.each(cases)("refuses %s in the contract's shape", async (_name, payload, code, detail) => {
    const carol = await signUp(`carol-${randomBytes(4).toString("hex")}@example.test`);
    const response = await setup(carol, payload);
    expect(response.statusCode).toBe(code);
    expect(errorDetail(response.json())).toEqual(detail);
    expect(await status(carol)).toEqual(NO_KEY);
  });

  it("answers only signed-in users", async () => {
    const requests = [
      { method: "GET", url: `${API}/users/me/encryption-key/status` },
      { method: "POST", url: `${API}/users/me/encryption-key/setup`, payload: { salt: SALT } },
      { method: "DELETE", url: `${API}/users/me/encryption-key` },
    ] as const;
    for (const request of requests) {
      const response = await server.app.inject(request);
      expect(response.statusCode, request.url).toBe(401);
      expect(errorDetail(response.json()).code).toBe("auth.error.notAuthenticated");
    }
    // A bearer token without the desktop marker is not a session.
    const bare = await server.app.inject({
      method: "GET",
      url: `${API}/users/me/encryption-key/status`,
      headers: { authorization: ann.authorization ?? "" },
    });
    expect(bare.statusCode).toBe(401);
  });
});
