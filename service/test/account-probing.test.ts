// Nobody learns through the account requests whether an address has an account, and nobody can
// grow the service's tables without bound through them.

import { describe, expect, it } from "vitest";
import { API, errorDetail, serverFixture, proofToken } from "./helpers.js";

const server = serverFixture({
  auth: { powDifficulty: 1, devRoutes: true },
});

let serial = 0;
const uniqueEmail = (name: string) => `${name}.${++serial}@example.test`;
const newClient = () => `10.1.0.${++serial}`;

function post(url: string, payload: object, client = "127.0.0.1") {
  return server.app.inject({ method: "POST", url: `${API}${url}`, payload, remoteAddress: client });
}

async function register(email: string, password = "first password") {
  return post("/auth/register", {
    email,
    password,
    display_name: "Someone",
    pow_token: await proofToken(server.app, "register"),
  });
}

const mailbox = async (to: string) =>
  (
    await server.app.inject({ method: "GET", url: `/__dev/mailbox?to=${encodeURIComponent(to)}` })
  ).json().messages as { subject: string }[];

const count = (sql: string) => (server.app.db.prepare(sql).get() as { n: number }).n;

describe("registration", () => {
  it("checks the proof before it looks at the address", async () => {
    const email = uniqueEmail("taken");
    expect((await register(email)).statusCode).toBe(201);
    for (const pow_token of [undefined, "A".repeat(43)]) {
      const probe = await post("/auth/register", { email, password: "long enough", pow_token });
      expect(probe.statusCode).not.toBe(409);
      expect(errorDetail(probe.json()).code).toMatch(/^auth\.pow\./);
    }
  });

  it("answers a taken address exactly as a new one, and tells the owner instead", async () => {
    const taken = uniqueEmail("owner");
    await register(taken);
    const fresh = uniqueEmail("newcomer");
    const answers = await Promise.all(
      [fresh, taken].map(async (email) => {
        const answer = await register(email, "second password");
        const body = answer.json();
        return { status: answer.statusCode, body: { ...body, user: { ...body.user, email: "…" } } };
      }),
    );
    expect(answers[1]).toEqual(answers[0]);
    expect(answers[0]?.status).toBe(201);
    // The owner's password is untouched, and the owner hears of the attempt.
    server.app.db.prepare("UPDATE users SET email_verified = 1 WHERE email = ?").run(taken);
    expect(
      (await post("/auth/login", { email: taken, password: "first password" })).statusCode,
    ).toBe(200);
    expect((await mailbox(taken)).map((mail) => mail.subject)).toEqual([
      "Confirm your Quorvel account",
      "Someone tried to register with your address",
    ]);
  });
});

describe("mail on request", () => {
  it("is limited per address, alike for known and unknown addresses", async () => {
    const known = uniqueEmail("pending");
    await register(known);
    const statuses = async (email: string) => {
      const client = newClient();
      const seen: number[] = [];
      for (let i = 0; i < 5; i++) {
        seen.push((await post("/auth/resend-verification", { email }, client)).statusCode);
      }
      return seen;
    };
    const forKnown = await statuses(known);
    expect(forKnown).toEqual(await statuses(uniqueEmail("nobody")));
    expect(forKnown.at(-1)).toBe(429);
    // The registration mail and at most the allowed resends.
    expect((await mailbox(known)).length).toBeLessThanOrEqual(
      1 + forKnown.filter((s) => s === 200).length,
    );
  });

  it("is limited per client across addresses", async () => {
    const client = newClient();
    const seen: number[] = [];
    for (let i = 0; i < 25; i++) {
      seen.push(
        (await post("/auth/resend-verification", { email: uniqueEmail("spray") }, client))
          .statusCode,
      );
    }
    expect(seen).toContain(429);
    expect(
      (await post("/auth/resend-verification", { email: uniqueEmail("other") }, newClient()))
        .statusCode,
    ).toBe(200);
  });
});

describe("proof-of-work challenges", () => {
  it("are limited per client while unanswered", async () => {
    const client = newClient();
    const ask = (from: string) =>
      server.app.inject({
        method: "GET",
        url: `${API}/auth/pow/challenge?context=login`,
        remoteAddress: from,
      });
    const seen: number[] = [];
    for (let i = 0; i < 70; i++) seen.push((await ask(client)).statusCode);
    expect(seen.filter((status) => status === 200).length).toBeLessThan(70);
    const refused = await ask(client);
    expect(refused.statusCode).toBe(429);
    errorDetail(refused.json());
    expect((await ask(newClient())).statusCode).toBe(200);
  });

  it("and other long-expired rows are purged as new ones come", async () => {
    const past = new Date(Date.now() - 2 * 24 * 60 * 60 * 1000).toISOString();
    server.app.db
      .prepare(
        "INSERT INTO pow_challenges (id, challenge, context, difficulty, expires_at) VALUES ('old', 'x', 'login', 1, ?)",
      )
      .run(past);
    server.app.db
      .prepare(
        "INSERT INTO pow_tokens (token_hash, context, expires_at) VALUES ('old', 'login', ?)",
      )
      .run(past);
    const userId = (
      server.app.db.prepare("SELECT MIN(id) AS id FROM users").get() as { id: number }
    ).id;
    server.app.db
      .prepare(
        "INSERT INTO email_tokens (token_hash, user_id, purpose, expires_at) VALUES ('old', ?, 'verify', ?)",
      )
      .run(userId, past);

    await server.app.inject({ method: "GET", url: `${API}/auth/pow/challenge?context=register` });
    await post("/auth/resend-verification", { email: uniqueEmail("purge") }, newClient());
    expect(count(`SELECT COUNT(*) AS n FROM pow_challenges WHERE expires_at <= '${past}'`)).toBe(0);
    expect(count(`SELECT COUNT(*) AS n FROM pow_tokens WHERE expires_at <= '${past}'`)).toBe(0);
    expect(count(`SELECT COUNT(*) AS n FROM email_tokens WHERE expires_at <= '${past}'`)).toBe(0);
  });
});
