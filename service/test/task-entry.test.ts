// The quick-add line's requests on the stand-in, over a real loopback socket and SQLite: date
// phrases in English and Czech with their values, intervals and grains in the user's time zone,
// the title clean-up, the user's hashtags, the refusals of bad input and of strangers.

import type { FastifyInstance } from "fastify";
import { randomUUID } from "node:crypto";
import type { AddressInfo } from "node:net";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { buildServer } from "../src/server.js";
import {
  API,
  desktopHeaders,
  errorDetail,
  insertFollow,
  insertSignedInUser,
  makeWorkspace,
} from "./helpers.js";

// The service's own time zone must not matter: this file runs in UTC−11, a zone none of the
// requests names.
process.env.TZ = "Pacific/Pago_Pago";

const workspace = makeWorkspace();
let app: FastifyInstance;
let base: string;
let headers: Record<string, string>;

beforeAll(async () => {
  app = await buildServer({
    webDist: workspace.webDist,
    dataDir: workspace.dataDir,
    auth: { powDifficulty: 0, emailVerification: false },
  });
  await app.listen({ host: "127.0.0.1", port: 0 });
  base = `http://127.0.0.1:${(app.server.address() as AddressInfo).port}${API}`;
  headers = insertSignedInUser(app.db, "entry@example.test", "Entry").headers;
});

afterAll(async () => {
  await app.close();
  workspace.cleanup();
});

async function send(
  method: string,
  path: string,
  body?: unknown,
  as: Record<string, string> = headers,
) {
  const raw = typeof body === "string" ? body : JSON.stringify(body);
  const response = await fetch(`${base}${path}`, {
    method,
    headers: body === undefined ? as : { ...as, "content-type": "application/json" },
    body: body === undefined ? undefined : raw,
  });
  const text = await response.text();
  return { status: response.status, body: text ? (JSON.parse(text) as unknown) : null };
}

interface Moment {
  value: string;
  grain: string;
}
interface Result {
  body: string;
  start: number;
  end: number;
  value:
    | { type: "value"; value: string; grain: string; values: Moment[] }
    | {
        type: "interval";
        from?: Moment;
        to?: Moment;
      };
}

// Wednesday 16 December 2026, 23:30 UTC: already Thursday the 17th in Prague (00:30) and in
// Auckland (12:30), still Wednesday the 16th in Los Angeles (15:30).
const REFTIME = Date.parse("2026-12-16T23:30:00Z");

async function parse(text: string, locale: string, tz = "Europe/Prague"): Promise<Result[]> {
  const { status, body } = await send("POST", "/todos/parse-date", {
    text,
    locale,
    reftime: REFTIME,
    tz,
  });
  expect(status, JSON.stringify(body)).toBe(200);
  const results = (body as { results: Result[] }).results;
  for (const result of results) {
    // Offsets point at the body in the text as sent.
    expect(text.slice(result.start, result.end)).toBe(result.body);
  }
  return results;
}

/** A result written compactly: body, then "value <stamp> <grain>" or "from … / to …". */
function describeResult(result: Result): string {
  const v = result.value;
  if (v.type === "value") {
    expect(v.values[0]).toEqual({ value: v.value, grain: v.grain });
    return `${result.body} = ${v.value} ${v.grain}`;
  }
  const from = v.from ? `from ${v.from.value} ${v.from.grain}` : "";
  const to = v.to ? `to ${v.to.value} ${v.to.grain}` : "";
  return `${result.body} = ${[from, to].filter(Boolean).join(" ")}`;
}

describe("date phrases", () => {
  const PHRASES: [locale: string, text: string, expected: string[]][] = [
    [
      "en_US",
      "call mom tomorrow at 9 #family",
      ["tomorrow at 9 = 2026-12-18T09:00:00.000+01:00 hour"],
    ],
    ["en_US", "plan trip next week", ["next week = 2026-12-21T00:00:00.000+01:00 week"]],
    ["en_US", "budget next month", ["next month = 2027-01-01T00:00:00.000+01:00 month"]],
    [
      "en_US",
      "conference from Monday to Friday",
      [
        "from Monday = from 2026-12-21T00:00:00.000+01:00 day",
        "to Friday = to 2026-12-26T00:00:00.000+01:00 day",
      ],
    ],
    [
      "en_US",
      "holiday between May 3 and May 10",
      [
        // Summer time: the offset is that of the day named, not of today.
        "between May 3 = 2027-05-03T00:00:00.000+02:00 day",
        "and May 10 = 2027-05-10T00:00:00.000+02:00 day",
      ],
    ],
    ["en_US", "report until Friday", ["until Friday = to 2026-12-19T00:00:00.000+01:00 day"]],
    ["cs_CZ", "zítra v 9 zavolat mámě", ["zítra v 9 = 2026-12-18T09:00:00.000+01:00 hour"]],
    ["cs_CZ", "zitra v 9:30", ["zitra v 9:30 = 2026-12-18T09:30:00.000+01:00 minute"]],
    ["cs_CZ", "v 9:30 porada", ["v 9:30 = 2026-12-17T09:30:00.000+01:00 minute"]],
    ["cs_CZ", "dnes uklidit", ["dnes = 2026-12-17T00:00:00.000+01:00 day"]],
    ["cs_CZ", "pozítří", ["pozítří = 2026-12-19T00:00:00.000+01:00 day"]],
    ["cs_CZ", "v pondělí nakoupit", ["v pondělí = 2026-12-21T00:00:00.000+01:00 day"]],
    ["cs_CZ", "ve středu v poledne", ["ve středu v poledne = 2026-12-23T12:00:00.000+01:00 hour"]],
    ["cs_CZ", "příští týden dovolená", ["příští týden = 2026-12-21T00:00:00.000+01:00 week"]],
    ["cs_CZ", "pristi mesic", ["pristi mesic = 2027-01-01T00:00:00.000+01:00 month"]],
    ["cs_CZ", "za 3 dny", ["za 3 dny = 2026-12-20T00:00:00.000+01:00 day"]],
    ["cs_CZ", "za 2 týdny", ["za 2 týdny = 2026-12-31T00:00:00.000+01:00 day"]],
    ["cs_CZ", "3. května", ["3. května = 2027-05-03T00:00:00.000+02:00 day"]],
    ["cs_CZ", "Odevzdat 3. 5. 2028", ["3. 5. 2028 = 2028-05-03T00:00:00.000+02:00 day"]],
    ["cs_CZ", "ZÍTRA V 9 volat", ["ZÍTRA V 9 = 2026-12-18T09:00:00.000+01:00 hour"]],
    [
      "cs_CZ",
      "školení od pondělí do pátku",
      [
        "od pondělí = from 2026-12-21T00:00:00.000+01:00 day",
        "do pátku = to 2026-12-26T00:00:00.000+01:00 day",
      ],
    ],
    [
      "cs_CZ",
      "od pondeli do patku",
      [
        "od pondeli = from 2026-12-21T00:00:00.000+01:00 day",
        "do patku = to 2026-12-26T00:00:00.000+01:00 day",
      ],
    ],
    [
      "cs_CZ",
      "mezi 3. a 10. května",
      [
        "mezi 3. = from 2027-05-03T00:00:00.000+02:00 day",
        "a 10. května = to 2027-05-11T00:00:00.000+02:00 day",
      ],
    ],
    ["cs_CZ", "do pátku odevzdat", ["do pátku = to 2026-12-19T00:00:00.000+01:00 day"]],
    // The client's language guess can be wrong for short texts; the other reader still answers.
    ["en_US", "zítra v 9", ["zítra v 9 = 2026-12-18T09:00:00.000+01:00 hour"]],
    ["cs_CZ", "tomorrow at 9", ["tomorrow at 9 = 2026-12-18T09:00:00.000+01:00 hour"]],
    [
      "cs_CZ",
      "od zítra do pátku",
      [
        "od zítra = from 2026-12-18T00:00:00.000+01:00 day",
        "do pátku = to 2026-12-19T00:00:00.000+01:00 day",
      ],
    ],
    // A tag names a topic, not a date.
    ["en_US", "plan #today with @Ann", []],
    ["cs_CZ", "#dnes uklidit zítra", ["zítra = 2026-12-18T00:00:00.000+01:00 day"]],
    ["en_US", "buy milk and eggs", []],
    ["cs_CZ", "koupit mléko a vejce", []],
    ["cs_CZ", "mluvit o 5 věcech na 5 minut", []],
  ];

  it.each(PHRASES)("%s %j", async (locale, text, expected) => {
    expect((await parse(text, locale)).map(describeResult)).toEqual(expected);
  });

  const ZONES: [tz: string, tomorrowAt9: string, today: string, nextHalfPastNine: string][] = [
    [
      "Pacific/Auckland",
      "2026-12-18T09:00:00.000+13:00",
      "2026-12-17T00:00:00.000+13:00",
      "2026-12-18T09:30:00.000+13:00",
    ],
    [
      "America/Los_Angeles",
      "2026-12-17T09:00:00.000-08:00",
      "2026-12-16T00:00:00.000-08:00",
      "2026-12-17T09:30:00.000-08:00",
    ],
  ];

  it.each(ZONES)("reads the days of %s", async (tz, tomorrowAt9, today, nextHalfPastNine) => {
    const value = async (text: string, locale: string) =>
      ((await parse(text, locale, tz))[0]?.value as { value: string }).value;
    expect(await value("tomorrow at 9", "en_US")).toBe(tomorrowAt9);
    expect(await value("zítra v 9", "cs_CZ")).toBe(tomorrowAt9);
    expect(await value("dnes", "cs_CZ")).toBe(today);
    expect(await value("v 9:30", "cs_CZ")).toBe(nextHalfPastNine);
  });

  it("takes a date or weekday that is today in the user's zone as today", async () => {
    // 31 December 2026, 11:00 UTC: already Friday 1 January 2027 in Auckland (00:00).
    const { body } = await send("POST", "/todos/parse-date", {
      text: "Jan 1 from Friday to Monday",
      locale: "en_US",
      reftime: Date.parse("2026-12-31T11:00:00Z"),
      tz: "Pacific/Auckland",
    });
    expect((body as { results: Result[] }).results.map(describeResult)).toEqual([
      "Jan 1 = 2027-01-01T00:00:00.000+13:00 day",
      "from Friday = from 2027-01-01T00:00:00.000+13:00 day",
      "to Monday = to 2027-01-05T00:00:00.000+13:00 day",
    ]);
  });

  it("answers texts with nothing to recognise, long or odd, with an empty list", async () => {
    expect(await parse("😀🎉👍".repeat(100), "en_US")).toEqual([]);
    expect(await parse("🎉".repeat(10_000), "cs_CZ")).toEqual([]);
    expect(await parse("פגישה עם דנה", "en_US")).toEqual([]);
    expect(await parse("اجتماع مع الفريق", "cs_CZ")).toEqual([]);
    expect(await parse("   ", "en_US")).toEqual([]);
    expect(await parse("#work #home @ann", "en_US")).toEqual([]);
  });

  it("finds a phrase at the end of a 10,000-character text and after emoji", async () => {
    const long = `${"lorem ipsum ".repeat(832)}tomorrow`;
    expect(long.length).toBe(9992);
    expect((await parse(long, "en_US")).map(describeResult)).toEqual([
      "tomorrow = 2026-12-18T00:00:00.000+01:00 day",
    ]);
    // Offsets count UTF-16 code units, as the client's strings do.
    const [result] = await parse("🎉🎉 zítra\nkoupit dort", "cs_CZ");
    expect(result).toMatchObject({ body: "zítra", start: 5, end: 10 });
  });
  it("answers at the edges of the calendar without a day past year 9999", async () => {
    const { status, body } = await send("POST", "/todos/parse-date", {
      text: "tomorrow, next year, zítra, příští rok",
      locale: "en_US",
      reftime: Date.UTC(9999, 11, 30),
      tz: "Pacific/Kiritimati",
    });
    expect(status).toBe(200);
    expect((body as { results: Result[] }).results.map(describeResult)).toEqual([
      "tomorrow = 9999-12-31T00:00:00.000+14:00 day",
    ]);
  });

  it("never fails on texts made of phrase fragments, digits and dots", async () => {
    const pieces = [
      "od",
      "do",
      "mezi",
      "a",
      "v",
      "za",
      "3.",
      "31.",
      "2.",
      "května",
      "února",
      "pondělí",
      "pátku",
      "zítra",
      "25",
      "9:30",
      "99:99",
      "from",
      "to",
      "between",
      "and",
      "May",
      "Feb 30",
      "next",
      "week",
      "🎉",
      "\n",
      "-",
      "999",
      "let",
      "hodin",
    ];
    let seed = 7;
    const pick = () => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return pieces[seed % pieces.length];
    };
    for (let i = 0; i < 60; i += 1) {
      const text = Array.from({ length: 2 + (i % 7) }, pick).join(i % 2 ? " " : "");
      await parse(text, i % 3 ? "cs_CZ" : "en_US");
    }
  });
});

describe("title clean-up", () => {
  const TITLES: [sent: string, cleaned: string][] = [
    ["call mom at", "call mom"],
    ["holiday between and with Bob", "holiday with Bob"],
    ["  zavolat   mámě  ", "zavolat mámě"],
    ["Přijít v", "Přijít"],
    ["party from", "party"],
    ["plan trip ,", "plan trip"],
    ["Log in", "Log in"],
    ["at", "at"],
    ["#work call mom", "#work call mom"],
  ];

  it.each(TITLES)("%j becomes %j", async (sent, cleaned) => {
    const { status, body } = await send("POST", "/todos/clean-title", { title: sent });
    expect(status).toBe(200);
    expect(body).toMatchObject({ title: cleaned, prompt: expect.any(String) });
  });
});

describe("hashtags", () => {
  async function push(as: Record<string, string>, entity: "todo" | "log_item", patch: object) {
    const { status, body } = await send(
      "POST",
      "/sync/push",
      {
        operations: [
          {
            operation_id: randomUUID(),
            entity_type: entity,
            operation: "create",
            entity_client_id: randomUUID(),
            patch: { title: "Item", ...patch },
          },
        ],
      },
      as,
    );
    expect(status, JSON.stringify(body)).toBe(200);
    return (body as { results: { entity: { id: number; client_id: string } }[] }).results[0]
      ?.entity;
  }

  it("lists the user's own tags from live tasks and log items, most used first", async () => {
    const owner = insertSignedInUser(app.db, "tags@example.test", "Tags").headers;
    const other = insertSignedInUser(app.db, "other-tags@example.test", "Other").headers;
    await push(owner, "todo", { hashtags: ["work", "Home"] });
    await push(owner, "todo", { hashtags: ["Work"] });
    await push(owner, "log_item", { hashtags: ["reading"] });
    const gone = await push(owner, "todo", { hashtags: ["gone"] });
    await send(
      "POST",
      "/sync/push",
      {
        operations: [
          {
            operation_id: randomUUID(),
            entity_type: "todo",
            operation: "delete",
            entity_client_id: gone?.client_id,
            server_id: gone?.id,
            patch: {},
          },
        ],
      },
      owner,
    );
    await push(other, "todo", { hashtags: ["secret"] });

    const { status, body } = await send("GET", "/todos/hashtags?limit=0", undefined, owner);
    expect(status).toBe(200);
    const hashtags = (body as { hashtags: { name: string; color: string; count: number }[] })
      .hashtags;
    expect(hashtags.map((tag) => [tag.name, tag.count])).toEqual([
      ["work", 2],
      ["Home", 1],
      ["reading", 1],
    ]);
    for (const tag of hashtags) expect(tag.color).toMatch(/^#[0-9a-f]{6}$/);

    const limited = await send("GET", "/todos/hashtags?limit=1", undefined, owner);
    expect((limited.body as { hashtags: unknown[] }).hashtags).toHaveLength(1);
  });
});

describe("shareable friends", () => {
  const friendsOf = async (as: Record<string, string>, query = "?limit=0") => {
    const { status, body } = await send("GET", `/todos/shareable-friends${query}`, undefined, as);
    expect(status, JSON.stringify(body)).toBe(200);
    return (body as { friends: unknown[] }).friends;
  };

  it("lists only the people the caller follows, confirmed, who let the caller share", async () => {
    const ann = insertSignedInUser(app.db, "share-ann@example.test", "Ann");
    const lee = insertSignedInUser(app.db, "share-lee@example.test", "Ann Lee");
    const ben = insertSignedInUser(app.db, "share-ben@example.test", "Ben");
    const cid = insertSignedInUser(app.db, "share-cid@example.test", "Cid");
    const dan = insertSignedInUser(app.db, "share-dan@example.test", null);
    const eve = insertSignedInUser(app.db, "share-eve@example.test", "Eve");
    insertFollow(app.db, ann, lee, { allowSharing: true });
    insertFollow(app.db, ann, dan, { allowSharing: true });
    insertFollow(app.db, ann, ben, { allowSharing: false }); // followed, but sharing not allowed
    insertFollow(app.db, ann, cid, { allowSharing: true, status: "pending" }); // not confirmed yet
    // Eve follows Ann and may share with her: that lets Eve share with Ann, not Ann with Eve.
    insertFollow(app.db, eve, ann, { allowSharing: true });
    // Rows of other people: Ben follows Eve and may share with her.
    insertFollow(app.db, ben, eve, { allowSharing: true });

    const danProfile = app.db.prepare("SELECT profile_id FROM users WHERE id = ?").get(dan.id) as {
      profile_id: string;
    };
    expect(await friendsOf(ann.headers)).toEqual([
      { id: lee.id, display_name: "Ann Lee", profile_id: expect.any(String) },
      // Without a display name a person is named by their public handle, never their e-mail.
      { id: dan.id, display_name: `@${danProfile.profile_id}`, profile_id: danProfile.profile_id },
    ]);
    expect(await friendsOf(eve.headers)).toEqual([
      expect.objectContaining({ id: ann.id, display_name: "Ann" }),
    ]);
    expect(await friendsOf(ben.headers)).toEqual([
      expect.objectContaining({ id: eve.id, display_name: "Eve" }),
    ]);
    expect(await friendsOf(cid.headers)).toEqual([]);
    expect(await friendsOf(ann.headers, "?limit=1")).toHaveLength(1);

    // The list is the caller's whatever the request names: another user's id changes nothing.
    expect(
      await friendsOf(ann.headers, `?limit=0&user_id=${ben.id}&follower_id=${ben.id}`),
    ).toEqual(await friendsOf(ann.headers));
  });
});

describe("bad input", () => {
  const good = { text: "tomorrow", locale: "en_US", reftime: REFTIME, tz: "Europe/Prague" };
  const invalid = (field: string) => ({
    message: `The field "${field}" is missing or invalid`,
    code: "request.error.invalidField",
  });
  const CASES: [name: string, path: string, body: unknown, status: number, detail: object][] = [
    ["no text", "/todos/parse-date", { ...good, text: undefined }, 422, invalid("text")],
    ["a text that is a number", "/todos/parse-date", { ...good, text: 5 }, 422, invalid("text")],
    [
      "a text longer than any line",
      "/todos/parse-date",
      { ...good, text: "a".repeat(20_001) },
      422,
      invalid("text"),
    ],
    ["no locale", "/todos/parse-date", { ...good, locale: undefined }, 422, invalid("locale")],
    [
      "a locale that is no tag",
      "/todos/parse-date",
      { ...good, locale: "en US!" },
      422,
      invalid("locale"),
    ],
    [
      "a reftime as text",
      "/todos/parse-date",
      { ...good, reftime: "now" },
      422,
      invalid("reftime"),
    ],
    [
      "a fractional reftime",
      "/todos/parse-date",
      { ...good, reftime: 1.5 },
      422,
      invalid("reftime"),
    ],
    [
      "a reftime past year 9999",
      "/todos/parse-date",
      { ...good, reftime: 1e16 },
      422,
      invalid("reftime"),
    ],
    ["a negative reftime", "/todos/parse-date", { ...good, reftime: -1 }, 422, invalid("reftime")],
    [
      "an unknown time zone",
      "/todos/parse-date",
      { ...good, tz: "Mars/Olympus_Mons" },
      422,
      invalid("tz"),
    ],
    ["a time zone that is a number", "/todos/parse-date", { ...good, tz: 1 }, 422, invalid("tz")],
    [
      "an unexpected field",
      "/todos/parse-date",
      { ...good, lang: "en" },
      422,
      { message: 'The field "lang" is not accepted here', code: "request.error.unknownField" },
    ],
    [
      "an array",
      "/todos/parse-date",
      [good],
      422,
      { message: "The request body must be a JSON object", code: "request.error.invalidBody" },
    ],
    [
      "unfinished JSON",
      "/todos/parse-date",
      '{"text": "to',
      400,
      { message: "Malformed JSON body" },
    ],
    ["no title", "/todos/clean-title", {}, 422, invalid("title")],
    ["a title that is null", "/todos/clean-title", { title: null }, 422, invalid("title")],
  ];

  it.each(CASES)("%s is refused", async (_name, path, body, status, detail) => {
    const response = await send("POST", path, body);
    expect(response.status).toBe(status);
    expect(errorDetail(response.body)).toEqual(detail);
  });

  it("refuses a limit that is not a whole number", async () => {
    const response = await send("GET", "/todos/hashtags?limit=all");
    expect(response.status).toBe(422);
    expect(errorDetail(response.body)).toEqual(invalid("limit"));
  });
});

describe("strangers", () => {
  const REQUESTS: [method: string, path: string, body?: object][] = [
    ["POST", "/todos/parse-date", { text: "tomorrow", locale: "en_US", reftime: 0, tz: "UTC" }],
    ["POST", "/todos/clean-title", { title: "call mom at" }],
    ["GET", "/todos/hashtags?limit=0"],
    ["GET", "/todos/shareable-friends?limit=0"],
  ];
  const NOT_SIGNED_IN = { message: "Not signed in", code: "auth.error.notAuthenticated" };

  it.each(REQUESTS)("%s %s needs a session", async (method, path, body) => {
    for (const as of [{}, desktopHeaders("forged-token"), { cookie: "quorvel_session=forged" }]) {
      const response = await send(method, path, body, as);
      expect(response.status).toBe(401);
      expect(errorDetail(response.body)).toEqual(NOT_SIGNED_IN);
    }
  });
});
