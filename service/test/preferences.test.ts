import { beforeAll, describe, expect, it } from "vitest";
import { API, serverFixture, proofToken, signUpDesktop } from "./helpers.js";

let ann: Record<string, string>;
let ben: Record<string, string>;

const signUp = (email: string) => signUpDesktop(server.app, email);

const server = serverFixture({
  auth: { powDifficulty: 1, emailVerification: false },
});

beforeAll(async () => {
  ann = await signUp("ann@example.test");
  // Ben signs in by cookie, as the web client does.
  const ben0 = await server.app.inject({
    method: "POST",
    url: `${API}/auth/register`,
    payload: {
      email: "ben@example.test",
      password: "long enough",
      pow_token: await proofToken(server.app, "register"),
    },
  });
  ben = { cookie: `quorvel_session=${ben0.cookies[0]?.value}` };
});

const read = async (headers: Record<string, string>) =>
  (await server.app.inject({ method: "GET", url: `${API}/users/me/preferences`, headers })).json();

const patch = (headers: Record<string, string>, payload: object) =>
  server.app.inject({ method: "PATCH", url: `${API}/users/me/preferences`, headers, payload });

describe("preferences", () => {
  it("start empty, take only the fields sent and answer the updated user", async () => {
    expect(await read(ann)).toEqual({ preferences: {} });

    const first = await patch(ann, { week_start_day: "sunday", items_per_later: 5 });
    expect(first.statusCode).toBe(200);
    expect(first.json().user).toMatchObject({
      email: "ann@example.test",
      preferences: { week_start_day: "sunday", items_per_later: 5 },
    });

    const second = await patch(ann, {
      latitude: 50.08,
      longitude: null,
      privacy_searchable_in_communities: false,
      email_morning_hour: 7,
    });
    const expected = {
      week_start_day: "sunday",
      items_per_later: 5,
      latitude: 50.08,
      longitude: null,
      privacy_searchable_in_communities: false,
      email_morning_hour: 7,
    };
    expect(second.json()).toEqual({ user: expect.any(Object), preferences: expected });
    expect(await read(ann)).toEqual({ preferences: expected });
    const me = await server.app.inject({ method: "GET", url: `${API}/auth/me`, headers: ann });
    expect(me.json().user.preferences).toEqual(expected);
  });

  it("belong to whoever asks: one user never reads or changes another's", async () => {
    await patch(ann, { enable_planning: true });
    await patch(ben, { enable_planning: false, communities_label: "teams" });

    expect((await read(ben)).preferences).toEqual({
      enable_planning: false,
      communities_label: "teams",
    });
    expect((await read(ann)).preferences).toMatchObject({ enable_planning: true });
    expect((await read(ann)).preferences).not.toHaveProperty("communities_label");

    const benMe = await server.app.inject({ method: "GET", url: `${API}/auth/me`, headers: ben });
    expect(benMe.json().user.email).toBe("ben@example.test");
  });

  it("refuses a change that is not valid as a whole, changing nothing", async () => {
    const before = await read(ann);
    const response = await patch(ann, { week_start_day: "monday", items_per_page: 51 });
    expect(response.statusCode).toBe(422);
    expect(await read(ann)).toEqual(before);
  });
});
