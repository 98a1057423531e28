// Proofs of work, e-mail confirmation and password resets, as a client goes through them.

import { solveProof, solves } from "../../packages/test-support/proof-of-work.js";
import { describe, expect, it } from "vitest";
import { buildServer } from "../src/server.js";
import { API, errorDetail, makeWorkspace, serverFixture, proofToken } from "./helpers.js";

const server = serverFixture({
  auth: { powDifficulty: 2, loginFailuresBeforeProof: 2, devRoutes: true },
});

let serial = 0;
const uniqueEmail = (name: string) => `${name}.${++serial}@example.test`;
const PASSWORD = "correct horse 1";

const post = (url: string, payload: object) =>
  server.app.inject({ method: "POST", url: `${API}${url}`, payload });

async function mailbox(to: string): Promise<{ subject: string; link: string }[]> {
  const answer = await server.app.inject({
    method: "GET",
    url: `/__dev/mailbox?to=${encodeURIComponent(to)}`,
  });
  expect(answer.statusCode).toBe(200);
  return answer.json().messages;
}

const linkToken = (link: string) => new URL(link).searchParams.get("token") ?? "";

async function registered(email: string) {
  const answer = await post("/auth/register", {
    email,
    password: PASSWORD,
    pow_token: await proofToken(server.app, "register"),
  });
  expect(answer.statusCode).toBe(201);
  return answer;
}

describe("proof of work", () => {
  it("hands out a challenge of the set difficulty and refuses unknown contexts", async () => {
    const challenge = await server.app.inject({
      method: "GET",
      url: `${API}/auth/pow/challenge?context=login`,
    });
    expect(challenge.json()).toMatchObject({
      challenge_id: expect.any(String),
      challenge: expect.stringMatching(/^[0-9a-f]{32}$/),
      difficulty: 2,
    });
    for (const query of ["?context=admin", ""]) {
      const refused = await server.app.inject({
        method: "GET",
        url: `${API}/auth/pow/challenge${query}`,
      });
      expect(refused.statusCode).toBe(422);
      errorDetail(refused.json());
    }
  });

  it("refuses a nonce below the difficulty and a challenge spent or of another context", async () => {
    const { challenge_id: id, challenge } = (
      await server.app.inject({ method: "GET", url: `${API}/auth/pow/challenge?context=register` })
    ).json();
    // A nonce whose digest does not start with "00".
    let bad = 0;
    while (solves(challenge, String(bad), 2)) bad++;
    const wrong = await post("/auth/pow/verify", {
      challenge_id: id,
      nonce: String(bad),
      context: "register",
    });
    expect(wrong.statusCode).toBe(400);
    expect(errorDetail(wrong.json()).code).toBe("auth.pow.wrongSolution");

    const good = solveProof({ challenge, difficulty: 2 });
    const foreign = await post("/auth/pow/verify", {
      challenge_id: id,
      nonce: good,
      context: "login",
    });
    expect(errorDetail(foreign.json()).code).toBe("auth.pow.contextMismatch");
    const ok = await post("/auth/pow/verify", {
      challenge_id: id,
      nonce: good,
      context: "register",
    });
    expect(ok.json()).toEqual({ token: expect.any(String) });
    const again = await post("/auth/pow/verify", {
      challenge_id: id,
      nonce: good,
      context: "register",
    });
    expect(errorDetail(again.json()).code).toBe("auth.pow.challengeInvalid");
  });

  it("never accepts a token that is missing, used, expired, malformed or of another context", async () => {
    const email = uniqueEmail("tok");
    const used = await proofToken(server.app, "register");
    await post("/auth/register", { email, password: PASSWORD, pow_token: used });
    const expired = await proofToken(server.app, "register");
    server.app.db
      .prepare("UPDATE pow_tokens SET expires_at = ?")
      .run(new Date(Date.now() - 60_000).toISOString());
    const cases: [string | undefined, number, string, RegExp][] = [
      [undefined, 428, "auth.pow.required", /proof-of-work/i],
      [used, 400, "auth.pow.tokenUsed", /token already used/i],
      [expired, 400, "auth.pow.tokenExpired", /token expired/i],
      ["x".repeat(20), 400, "auth.pow.malformedToken", /malformed token/i],
      [await proofToken(server.app, "login"), 400, "auth.pow.contextMismatch", /context mismatch/i],
      ["A".repeat(43), 400, "auth.pow.invalidToken", /invalid token signature/i],
    ];
    for (const [token, status, code, message] of cases) {
      const answer = await post("/auth/register", {
        email: uniqueEmail("tok"),
        password: PASSWORD,
        ...(token === undefined ? {} : { pow_token: token }),
      });
      expect([answer.statusCode, errorDetail(answer.json()).code]).toEqual([status, code]);
      expect(errorDetail(answer.json()).message).toMatch(message);
    }
  });

  it("is demanded on sign-in after repeated failures, and a solved one lets the next try in", async () => {
    const email = uniqueEmail("fail");
    await registered(email);
    server.app.db.prepare("UPDATE users SET email_verified = 1 WHERE email = ?").run(email);
    for (let i = 0; i < 2; i++) {
      expect((await post("/auth/login", { email, password: "wrong one" })).statusCode).toBe(401);
    }
    const demanded = await post("/auth/login", { email, password: PASSWORD });
    expect(demanded.statusCode).toBe(428);
    expect(errorDetail(demanded.json()).code).toBe("auth.pow.required");
    const token = await proofToken(server.app, "login");
    expect(
      (await post("/auth/login", { email, password: PASSWORD, pow_token: token })).statusCode,
    ).toBe(200);
    // Success forgets the failures.
    expect((await post("/auth/login", { email, password: PASSWORD })).statusCode).toBe(200);
  });
});

describe("registration with e-mail confirmation", () => {
  it("keeps the account pending until the mailed link is followed", async () => {
    const email = uniqueEmail("verify");
    const answer = await registered(email);
    expect(answer.json()).toMatchObject({
      verification_required: true,
      desktop_session_id: null,
      user: { email, verification_email_sent: true },
    });
    expect(answer.cookies).toEqual([]);

    const pending = await post("/auth/login", { email, password: PASSWORD });
    expect(pending.statusCode).toBe(403);
    expect(errorDetail(pending.json()).code).toBe("auth.login.error.pendingApproval");

    expect((await post("/auth/resend-verification", { email })).statusCode).toBe(200);
    const mails = await mailbox(email);
    expect(mails).toHaveLength(2);
    expect(mails[0]?.link).toMatch(/\/app\/verify-email\?token=/);

    const token = linkToken(mails[1]?.link ?? "");
    expect((await post("/auth/verify-email", { token })).statusCode).toBe(200);
    expect((await post("/auth/verify-email", { token })).statusCode).toBe(400);
    expect((await post("/auth/login", { email, password: PASSWORD })).statusCode).toBe(200);
  });

  it("refuses a made-up verification link in the contract's shape", async () => {
    const answer = await post("/auth/verify-email", { token: "nope" });
    expect(answer.statusCode).toBe(400);
    expect(errorDetail(answer.json()).code).toBe("auth.error.invalidToken");
  });

  it("tells whether registration is open", async () => {
    const answer = await server.app.inject({ method: "GET", url: `${API}/auth/self-registration` });
    expect(answer.json()).toEqual({ enabled: true, user_count: expect.any(Number) });
  });
});

describe("password reset", () => {
  it("answers alike for known and unknown addresses and mails only the known", async () => {
    const email = uniqueEmail("reset");
    await registered(email);
    const unknown = uniqueEmail("ghost");
    const answers = [];
    for (const address of [email, unknown]) {
      const answer = await post("/auth/forgot-password", {
        email: address,
        pow_token: await proofToken(server.app, "password_reset"),
      });
      answers.push([answer.statusCode, answer.body]);
    }
    expect(answers[0]).toEqual(answers[1]);
    expect(await mailbox(unknown)).toEqual([]);

    const resetMail = (await mailbox(email)).find((m) => m.link.includes("/reset-password?"));
    const token = linkToken(resetMail?.link ?? "");
    const short = await post("/auth/reset-password", { token, new_password: "short" });
    expect(short.statusCode).toBe(422);
    const done = await post("/auth/reset-password", { token, new_password: "a new secret" });
    expect(done.statusCode).toBe(200);
    expect(
      (await post("/auth/reset-password", { token, new_password: "a new secret" })).statusCode,
    ).toBe(400);
    expect((await post("/auth/login", { email, password: "a new secret" })).statusCode).toBe(200);
  });

  it("demands a proof for the reset request", async () => {
    const answer = await post("/auth/forgot-password", { email: uniqueEmail("x") });
    expect(answer.statusCode).toBe(428);
  });
});

describe("the dev mailbox", () => {
  it("does not exist unless the settings enable it", async () => {
    const other = makeWorkspace();
    const plain = await buildServer({ webDist: other.webDist, dataDir: other.dataDir });
    try {
      const answer = await plain.inject({ method: "GET", url: "/__dev/mailbox?to=a@b.cz" });
      expect(answer.statusCode).toBe(404);
    } finally {
      await plain.close();
      other.cleanup();
    }
  });
});
