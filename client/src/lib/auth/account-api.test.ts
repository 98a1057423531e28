// The account requests against the running stand-in service: each reaches its route with the
// body the route accepts.

import { describe, expect, inject, it } from "vitest";
import { proofToken } from "../../../test/proof-token";
import { createApiRequest } from "../api/api-request";
import { webTransport } from "../../platform/transport";
import { createDesktopTokenStore } from "../api/desktop-token";
import {
  register,
  requestPasswordReset,
  resendVerification,
  resetPassword,
  signIn,
  verifyEmail,
} from "./account-api";

const ORIGIN = inject("serviceOrigin");

const values = new Map<string, string>();
const request = createApiRequest({
  apiBaseUrl: `${ORIGIN}/app/api`,
  desktop: true,
  pageOrigin: "velvane://localhost",
  transport: webTransport(fetch, () => "test"),
  token: createDesktopTokenStore(true, () => ({
    getItem: (k) => values.get(k) ?? null,
    setItem: (k, v) => void values.set(k, v),
    removeItem: (k) => void values.delete(k),
  })),
  language: () => "en",
  diagnostic: () => "test",
});

describe("the account requests", () => {
  it("register, sign in, and ask for mails", async () => {
    const email = "account-api@example.test";
    const password = "long enough";
    const registered = await register(
      { email, password, display_name: null, pow_token: await proofToken(ORIGIN, "register") },
      request,
    );
    expect(registered?.desktop_session_id).toEqual(expect.any(String));
    const signedIn = await signIn({ email, password }, request);
    expect(signedIn?.desktop_session_id).toEqual(expect.any(String));
    await expect(signIn({ email, password: "wrong password" }, request)).rejects.toMatchObject({
      status: 401,
    });
    const resetMail = { email, pow_token: await proofToken(ORIGIN, "password_reset") };
    expect(await requestPasswordReset(resetMail, request)).toEqual({ sent: true });
    expect(await resendVerification(email, request)).toEqual({ sent: true });
  });

  it("send the mailed link's token, which the service checks", async () => {
    await expect(verifyEmail("not-a-mailed-token", request)).rejects.toMatchObject({
      status: 400,
    });
    await expect(
      resetPassword({ token: "not-a-mailed-token", new_password: "long enough" }, request),
    ).rejects.toMatchObject({ status: 400 });
  });
});
