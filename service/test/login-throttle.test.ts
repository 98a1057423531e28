// The sign-in throttle under pressure: parallel guesses, one client trying many addresses, and
// proofs that grow harder as failures pile up.

import { describe, expect, it } from "vitest";
import { proofToken, solveProof } from "../../packages/test-support/proof-of-work.js";
import { API, errorDetail, serverFixture } from "./helpers.js";

const BASE_DIFFICULTY = 1;
const PER_ADDRESS = 3;
const PER_CLIENT = 6;

const server = serverFixture({
  auth: {
    powDifficulty: BASE_DIFFICULTY,
    emailVerification: false,
    loginFailuresBeforeProof: PER_ADDRESS,
    clientLoginFailuresBeforeProof: PER_CLIENT,
  },
});

let serial = 0;
const PASSWORD = "correct horse 1";
/** Each test signs in from its own address, so that the per-client count is its own. */
const newClient = () => `10.0.0.${++serial}`;
const newEmail = () => `throttle-${++serial}@example.test`;

function login(client: string, email: string, password: string, powToken?: string) {
  return server.app.inject({
    method: "POST",
    url: `${API}/auth/login`,
    remoteAddress: client,
    payload: { email, password, ...(powToken ? { pow_token: powToken } : {}) },
  });
}

async function challenge(client: string) {
  const answer = await server.app.inject({
    method: "GET",
    url: `${API}/auth/pow/challenge?context=login`,
    remoteAddress: client,
  });
  expect(answer.statusCode).toBe(200);
  return answer.json() as { challenge_id: string; challenge: string; difficulty: number };
}

async function solve(client: string, issued: Awaited<ReturnType<typeof challenge>>) {
  const answer = await server.app.inject({
    method: "POST",
    url: `${API}/auth/pow/verify`,
    remoteAddress: client,
    payload: { challenge_id: issued.challenge_id, nonce: solveProof(issued), context: "login" },
  });
  expect(answer.statusCode).toBe(200);
  return (answer.json() as { token: string }).token;
}

async function registered() {
  const email = newEmail();
  const client = newClient();
  const token = await proofToken(
    async (url, payload) =>
      (
        await server.app.inject(
          payload
            ? { method: "POST", url: API + url, payload, remoteAddress: client }
            : { method: "GET", url: API + url, remoteAddress: client },
        )
      ).json(),
    "register",
  );
  const answer = await server.app.inject({
    method: "POST",
    url: `${API}/auth/register`,
    remoteAddress: client,
    payload: { email, password: PASSWORD, pow_token: token },
  });
  expect(answer.statusCode).toBe(201);
  return email;
}

describe("the sign-in throttle", () => {
  it("lets only the allowed number of parallel guesses reach the password check", async () => {
    const email = await registered();
    const client = newClient();
    const answers = await Promise.all(
      Array.from({ length: 12 }, () => login(client, email, "wrong guess")),
    );
    const statuses = answers.map((answer) => answer.statusCode).sort();
    expect(statuses.filter((status) => status === 401)).toHaveLength(PER_ADDRESS);
    expect(statuses.filter((status) => status === 428)).toHaveLength(12 - PER_ADDRESS);
    // The right password now needs a proof as well.
    expect((await login(client, email, PASSWORD)).statusCode).toBe(428);
  });

  it("demands a proof from a client that fails on many addresses, and from that client only", async () => {
    const client = newClient();
    for (let i = 0; i < PER_CLIENT; i++) {
      expect((await login(client, newEmail(), "guess")).statusCode).toBe(401);
    }
    const demanded = await login(client, newEmail(), "guess");
    expect(demanded.statusCode).toBe(428);
    expect(errorDetail(demanded.json()).code).toBe("auth.pow.required");
    expect((await login(newClient(), newEmail(), "guess")).statusCode).toBe(401);
  });

  it("raises the proof's difficulty as a client's failures grow, refusing a cheaper proof", async () => {
    const email = await registered();
    const client = newClient();
    const early = await challenge(client);
    expect(early.difficulty).toBe(BASE_DIFFICULTY);
    const cheapToken = await solve(client, early);

    for (let i = 0; i < PER_CLIENT; i++) await login(client, newEmail(), "guess");
    const raised = await challenge(client);
    expect(raised.difficulty).toBeGreaterThan(BASE_DIFFICULTY);
    // Another client still gets the base difficulty.
    expect((await challenge(newClient())).difficulty).toBe(BASE_DIFFICULTY);

    const refused = await login(client, email, PASSWORD, cheapToken);
    expect(refused.statusCode).toBe(428);
    const accepted = await login(client, email, PASSWORD, await solve(client, raised));
    expect(accepted.statusCode, accepted.body).toBe(200);
  });
});
