// Encrypted fields in Chromium's Web Crypto: tokens agree with an independent Fernet in both
// directions, and a key check stored with the service unlocks only with its passphrase.

import { expect, test } from "@playwright/test";
import { randomUUID } from "node:crypto";
import { KEY_CHECK_TEXT } from "../../client/src/offline/encryption/key-check";
import { referenceFernet } from "../../client/test/fernet-reference";
import { createAccount } from "./accounts";
import { offlineHarness } from "./offline/harness";

const PASSPHRASE = "Žluťoučký kůň — passphrase";
const SALT = "a0b1c2d3e4f5a6b7c8d9eaf0b1c2d3e4";
const TEXTS = ["Dentist at 9", "Poznámka: úterý 🦷", ""];

interface Harness {
  encryptField(passphrase: string, text: string, salt: string): Promise<string>;
  decryptField(passphrase: string, token: string, salt: string): Promise<string>;
  request(path: string, init?: RequestInit): Promise<unknown>;
}

test.beforeEach(async ({ page }) => {
  await page.goto("/app/api/health");
  await page.addScriptTag({ content: await offlineHarness() });
});

test("tokens made in the page and by an independent Fernet open each other", async ({ page }) => {
  const ours = await page.evaluate(
    ({ passphrase, salt, texts }) => {
      const harness = (window as unknown as { quorvelOffline: Harness }).quorvelOffline;
      return Promise.all(texts.map((text) => harness.encryptField(passphrase, text, salt)));
    },
    { passphrase: PASSPHRASE, salt: SALT, texts: TEXTS },
  );
  const theirs = referenceFernet({
    passphrase: PASSPHRASE,
    salt: SALT,
    encrypt: TEXTS,
    decrypt: ours,
  });
  expect(theirs.plain).toEqual(TEXTS);

  const opened = await page.evaluate(
    ({ passphrase, salt, tokens }) => {
      const harness = (window as unknown as { quorvelOffline: Harness }).quorvelOffline;
      return Promise.all(tokens.map((token) => harness.decryptField(passphrase, token, salt)));
    },
    { passphrase: PASSPHRASE, salt: SALT, tokens: theirs.tokens },
  );
  expect(opened).toEqual(TEXTS);
});

test("the key check kept by the service opens with the passphrase only", async ({
  page,
  request,
}) => {
  const email = `encryption-${randomUUID().slice(0, 8)}@example.test`;
  await createAccount(request, { email, password: "long enough" });
  const signedIn = await page.request.post("/app/api/auth/login", {
    data: { email, password: "long enough" },
  });
  expect(signedIn.ok()).toBe(true);

  const outcome = await page.evaluate(
    async ({ passphrase, salt, keyCheckText }) => {
      const harness = (window as unknown as { quorvelOffline: Harness }).quorvelOffline;
      const key_check = await harness.encryptField(passphrase, keyCheckText, salt);
      const setup = await harness.request("/users/me/encryption-key/setup", {
        method: "POST",
        body: JSON.stringify({ key_check, salt }),
      });
      const status = (await harness.request("/users/me/encryption-key/status")) as {
        has_key: boolean;
        key_check: string;
        salt: string;
      };
      const right = await harness.decryptField(passphrase, status.key_check, status.salt);
      const wrong = await harness
        .decryptField(`${passphrase}!`, status.key_check, status.salt)
        .then(
          (text) => `opened: ${text}`,
          (error: Error) => error.message,
        );
      const again = await harness
        .request("/users/me/encryption-key/setup", {
          method: "POST",
          body: JSON.stringify({ key_check, salt }),
        })
        .then(
          () => "accepted",
          (error: { status: number }) => error.status,
        );
      return { setup, status, right, wrong, again };
    },
    { passphrase: PASSPHRASE, salt: SALT, keyCheckText: KEY_CHECK_TEXT },
  );
  expect(outcome.setup).toEqual(outcome.status);
  expect(outcome.status).toMatchObject({ has_key: true, salt: SALT });
  expect(outcome.right).toBe(KEY_CHECK_TEXT);
  expect(outcome.wrong).toBe("HMAC verification failed");
  expect(outcome.again).toBe(409);
});
