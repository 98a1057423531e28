// Accounts for the web tests, made the way a client makes them: a solved proof of work, the
// registration, and the link from the dev mailbox.

import { expect, type APIRequestContext } from "@playwright/test";
import { createHash } from "node:crypto";

const API = "/app/api";

export async function proofToken(request: APIRequestContext, context: string): Promise<string> {
  const challenge = await (
    await request.get(`${API}/auth/pow/challenge?context=${context}`)
  ).json();
  const zeros = "0".repeat(challenge.difficulty);
  let nonce = 0;
  while (
    !createHash("sha256").update(`${challenge.challenge}:${nonce}`).digest("hex").startsWith(zeros)
  ) {
    nonce += 1;
  }
  const verified = await request.post(`${API}/auth/pow/verify`, {
    data: { challenge_id: challenge.challenge_id, nonce: String(nonce), context },
  });
  expect(verified.status()).toBe(200);
  return (await verified.json()).token;
}

export async function mailedLinks(request: APIRequestContext, to: string): Promise<string[]> {
  const answer = await request.get(`/__dev/mailbox?to=${encodeURIComponent(to)}`);
  expect(answer.status()).toBe(200);
  return ((await answer.json()).messages as { link: string }[]).map((m) => m.link);
}

/** A confirmed account, ready to sign in. */
export async function createAccount(
  request: APIRequestContext,
  account: { email: string; password: string; displayName?: string },
): Promise<void> {
  const registered = await request.post(`${API}/auth/register`, {
    data: {
      email: account.email,
      password: account.password,
      display_name: account.displayName ?? null,
      pow_token: await proofToken(request, "register"),
    },
  });
  expect(registered.status()).toBe(201);
  const [link] = await mailedLinks(request, account.email);
  const token = new URL(link ?? "").searchParams.get("token");
  expect((await request.post(`${API}/auth/verify-email`, { data: { token } })).status()).toBe(200);
}

/** The path of a mailed link under the test server's origin. */
export const pathOf = (link: string) => {
  const url = new URL(link);
  return `${url.pathname}${url.search}`;
};
