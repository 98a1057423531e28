// The passphrase around the dialog: session storage, the user-change rule, what choosing a
// privacy does, and the setup and check of a passphrase against the service's key check.

import { afterEach, describe, expect, it, vi } from "vitest";
import { decryptField, encryptField } from "./fernet";
import { KEY_CHECK_TEXT } from "./key-check";
import { checkNewPassphrase, passphraseMatches, setUpKey } from "./key-setup";
import { choosePrivacy } from "./privacy-choice";
import {
  readSessionEncryption,
  removeSessionEncryption,
  storeSessionEncryption,
} from "./session-storage";
import { observeUser } from "./user-change";

class MemoryStorage {
  readonly values = new Map<string, string>();
  getItem = (key: string) => this.values.get(key) ?? null;
  setItem = (key: string, value: string) => void this.values.set(key, value);
  removeItem = (key: string) => void this.values.delete(key);
}

afterEach(() => vi.unstubAllGlobals());

describe("session storage", () => {
  it("keeps the passphrase and salt together under the product's keys", () => {
    const storage = new MemoryStorage();
    vi.stubGlobal("window", { sessionStorage: storage });
    expect(readSessionEncryption()).toEqual({ key: null, salt: null });
    storeSessionEncryption(" spaced passphrase ", "ab".repeat(16));
    expect(Object.fromEntries(storage.values)).toEqual({
      quorvel_encryption_key: " spaced passphrase ",
      quorvel_encryption_salt: "ab".repeat(16),
    });
    expect(readSessionEncryption()).toEqual({ key: " spaced passphrase ", salt: "ab".repeat(16) });
    // Half a pair is no passphrase.
    storage.values.delete("quorvel_encryption_salt");
    expect(readSessionEncryption()).toEqual({ key: null, salt: null });
    storeSessionEncryption("again", "cd".repeat(16));
    removeSessionEncryption();
    expect(storage.values.size).toBe(0);
  });

  it("ignores storage that refuses", () => {
    const refusing = {
      getItem: () => {
        throw new Error("denied");
      },
      setItem: () => {
        throw new Error("quota");
      },
      removeItem: () => {
        throw new Error("denied");
      },
    };
    vi.stubGlobal("window", { sessionStorage: refusing });
    expect(() => storeSessionEncryption("p", "s")).not.toThrow();
    expect(readSessionEncryption()).toEqual({ key: null, salt: null });
    expect(() => removeSessionEncryption()).not.toThrow();
    vi.stubGlobal("window", {
      get sessionStorage(): Storage {
        throw new Error("no storage in this frame");
      },
    });
    expect(readSessionEncryption()).toEqual({ key: null, salt: null });
  });
});

describe("user change", () => {
  it.each([
    ["first user known", undefined, 1, false, 1],
    ["still loading", 1, undefined, false, 1],
    ["same user again", 1, 1, false, 1],
    ["another user", 1, 2, true, 2],
    ["signed out", 1, null, true, undefined],
    ["signing in after none", undefined, 3, false, 3],
    ["no one, never anyone", undefined, null, false, undefined],
  ] as const)("%s", (_name, lastKnown, next, clear, nextKnown) => {
    expect(observeUser(lastKnown, next)).toEqual({ clear, lastKnown: nextKnown });
  });
});

describe("choosing a privacy", () => {
  const none = { hasKey: false, hasServerKey: false };
  const locked = { hasKey: false, hasServerKey: true };
  const unlocked = { hasKey: true, hasServerKey: true };
  it.each([
    ["normal", "public", none, { kind: "apply", value: "public" }],
    ["private", "normal", none, { kind: "apply", value: "normal" }],
    ["normal", "private", none, { kind: "ask", mode: "setup" }],
    ["public", "private", locked, { kind: "ask", mode: "unlock" }],
    ["normal", "private", unlocked, { kind: "apply", value: "private" }],
    ["public", "public", unlocked, { kind: "ignore" }],
    ["private", null, unlocked, { kind: "ignore" }],
  ] as const)("%s → %s with %o", (current, chosen, state, expected) => {
    expect(choosePrivacy(current, chosen, state)).toEqual(expected);
  });
});

describe("passphrase setup and check", () => {
  it.each([
    ["", "", "empty"],
    ["   ", "   ", "empty"],
    ["secret", "secret ", "mismatch"],
    ["secret", "Secret", "mismatch"],
    [" secret ", " secret ", null],
  ] as const)("%j confirmed by %j: %s", (passphrase, confirmation, problem) => {
    expect(checkNewPassphrase(passphrase, confirmation)).toBe(problem);
  });

  it("sends a fresh salt and a key check that only the passphrase opens", async () => {
    const sent: { path: string; init?: RequestInit }[] = [];
    const request = async <T>(path: string, init?: RequestInit) => {
      sent.push({ path, init });
      return null as T;
    };
    const salt = await setUpKey(request, "setup phrase");
    expect(salt).toMatch(/^[0-9a-f]{32}$/);
    expect(sent).toHaveLength(1);
    expect(sent[0]?.path).toBe("/users/me/encryption-key/setup");
    expect(sent[0]?.init?.method).toBe("POST");
    const body = JSON.parse(String(sent[0]?.init?.body)) as { key_check: string; salt: string };
    expect(Object.keys(body).sort()).toEqual(["key_check", "salt"]);
    expect(body.salt).toBe(salt);
    expect(await decryptField("setup phrase", body.key_check, salt)).toBe(KEY_CHECK_TEXT);

    expect(await passphraseMatches("setup phrase", body.key_check, salt)).toBe(true);
    expect(await passphraseMatches("setup phrase", "gAAAAAgarbage", salt)).toBe(false);
    // A token of another text under the right key is not the key check.
    const other = await encryptField("setup phrase", "some other twenty ch", salt);
    expect(await passphraseMatches("setup phrase", other, salt)).toBe(false);
  });

  it("fails the setup when the service refuses, and keeps the text of its refusal", async () => {
    const refusal = new Error("Encryption is already set up.");
    await expect(setUpKey(() => Promise.reject(refusal), "another phrase")).rejects.toBe(refusal);
  });
});
