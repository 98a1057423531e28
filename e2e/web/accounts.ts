// Accounts for the web tests, made the way a client makes them: a solved proof of work, the
// registration, and the link from the dev mailbox.

import { expect, type APIRequestContext } from "@playwright/test";
import { proofToken as solvedToken } from "../../packages/test-support/proof-of-work";

const API = "/app/api";

export function proofToken(request: APIRequestContext, context: string): Promise<string> {
  return solvedToken(async (path, body) => {
    const answer = body
      ? await request.post(`${API}${path}`, { data: body })
      : await request.get(`${API}${path}`);
    expect(answer.status()).toBe(200);
    return answer.json();
  }, context);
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
