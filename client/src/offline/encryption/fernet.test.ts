// Fernet tokens against an independent implementation (Debian's python3-cryptography): tokens
// made there decrypt here and the other way round, plus the refusals of bad tokens. Each
// derivation costs 600,000 PBKDF2 rounds, so the file derives as few keys as it can.

import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { referenceFernet } from "../../../test/fernet-reference";
import { forgetSessionEncryption } from "./session-storage";
import { fromBase64Url, toBase64Url } from "./bytes";
import { deriveItemKey, forgetDerivedKeys } from "./derived-keys";
import {
  AES_FAILED,
  decryptField,
  encryptField,
  HMAC_FAILED,
  INVALID_VERSION,
  NOT_BASE64,
  TOKEN_TOO_SHORT,
} from "./fernet";

const PASSPHRASE = "correct horse — battery staple";
const SALT = "8f1e2d3c4b5a69788796a5b4c3d2e1f0";

const TEXTS = [
  "Buy milk",
  "",
  "exactly16bytes!!",
  "Příliš žluťoučký kůň úpěl ďábelské ódy 🐴",
  "line one\nline two\t\u0000 end",
  "long ".repeat(400),
];

let ours: string[];
let theirs: { tokens: string[]; plain: string[] };

beforeAll(async () => {
  ours = await Promise.all(TEXTS.map((text) => encryptField(PASSPHRASE, text, SALT)));
  theirs = referenceFernet({ passphrase: PASSPHRASE, salt: SALT, encrypt: TEXTS, decrypt: ours });
}, 60_000);

afterEach(() => vi.restoreAllMocks());

const bytesOf = (token: string) => {
  const bytes = fromBase64Url(token);
  if (!bytes) throw new Error(`not base64: ${token}`);
  return bytes;
};

describe("Fernet tokens", () => {
  it("made elsewhere decrypt here, and ours decrypt elsewhere", async () => {
    expect(await Promise.all(theirs.tokens.map((t) => decryptField(PASSPHRASE, t, SALT)))).toEqual(
      TEXTS,
    );
    expect(theirs.plain).toEqual(TEXTS);
  });

  it("have the published layout in URL-safe base64 with padding", () => {
    const now = Date.now() / 1000;
    TEXTS.forEach((text, index) => {
      const token = ours[index] as string;
      expect(token).toMatch(/^gAAAAA[A-Za-z0-9_-]+={0,2}$/);
      expect(token.length % 4).toBe(0);
      const bytes = bytesOf(token);
      expect(bytes[0]).toBe(0x80);
      const seconds = Number(new DataView(bytes.buffer).getBigUint64(1));
      expect(Math.abs(seconds - now)).toBeLessThan(120);
      const padded = (Math.floor(new TextEncoder().encode(text).length / 16) + 1) * 16;
      expect(bytes.length).toBe(25 + padded + 32);
    });
    // Fresh IVs: the same text never gives the same token.
    expect(new Set(ours).size).toBe(ours.length);
  });

  const tamper = (token: string, change: (bytes: Uint8Array) => Uint8Array) =>
    toBase64Url(change(bytesOf(token).slice()));
  const flip = (position: (length: number) => number) => (bytes: Uint8Array) => {
    const index = position(bytes.length);
    bytes[index] = (bytes[index] as number) ^ 0x01;
    return bytes;
  };

  it.each([
    [
      "a token of 72 bytes",
      () => tamper(ours[0] as string, (b) => b.slice(0, 72)),
      TOKEN_TOO_SHORT,
    ],
    ["text that is not base64", () => "not a token!", NOT_BASE64],
    [
      "another version byte",
      () =>
        tamper(
          ours[0] as string,
          flip(() => 0),
        ),
      INVALID_VERSION,
    ],
    [
      "a changed timestamp",
      () =>
        tamper(
          ours[0] as string,
          flip(() => 8),
        ),
      HMAC_FAILED,
    ],
    [
      "a changed IV",
      () =>
        tamper(
          ours[0] as string,
          flip(() => 12),
        ),
      HMAC_FAILED,
    ],
    [
      "a changed ciphertext byte",
      () =>
        tamper(
          ours[3] as string,
          flip(() => 30),
        ),
      HMAC_FAILED,
    ],
    [
      "a changed HMAC byte",
      () =>
        tamper(
          ours[0] as string,
          flip((n) => n - 1),
        ),
      HMAC_FAILED,
    ],
    [
      "a token missing a cipher block",
      () => tamper(ours[5] as string, (b) => new Uint8Array([...b.slice(0, 25), ...b.slice(41)])),
      HMAC_FAILED,
    ],
  ])("refuses %s", async (_name, token, message) => {
    await expect(decryptField(PASSPHRASE, token(), SALT)).rejects.toThrow(message);
  });

  it("refuses a validly signed token whose ciphertext is not whole blocks", async () => {
    const { signingKey } = await deriveItemKey(PASSPHRASE, SALT);
    const signed = bytesOf(ours[0] as string).slice(0, 25 + 17);
    const hmac = new Uint8Array(await crypto.subtle.sign("HMAC", signingKey, signed));
    const token = toBase64Url(new Uint8Array([...signed, ...hmac]));
    await expect(decryptField(PASSPHRASE, token, SALT)).rejects.toThrow(AES_FAILED);
  });

  it("refuses a wrong passphrase at the HMAC check", async () => {
    const decrypt = vi.spyOn(crypto.subtle, "decrypt");
    await expect(
      decryptField("Correct horse — battery staple", ours[0] as string, SALT),
    ).rejects.toThrow(HMAC_FAILED);
    expect(decrypt).not.toHaveBeenCalled();
  });
});

describe("derived keys", () => {
  it("are derived once for many concurrent fields, and again once forgotten", async () => {
    forgetDerivedKeys();
    const derive = vi.spyOn(crypto.subtle, "deriveBits");
    const tokens = Array.from(
      { length: 200 },
      (_, index) => theirs.tokens[index % TEXTS.length] as string,
    );
    const plain = await Promise.all(tokens.map((token) => decryptField(PASSPHRASE, token, SALT)));
    expect(plain[7]).toBe(TEXTS[1]);
    expect(derive).toHaveBeenCalledTimes(1);

    // Signing out forgets them with the passphrase.
    forgetSessionEncryption();
    await decryptField(PASSPHRASE, ours[0] as string, SALT);
    expect(derive).toHaveBeenCalledTimes(2);
  });

  it("refuse a salt that is not hexadecimal", async () => {
    await expect(encryptField(PASSPHRASE, "x", "not hex")).rejects.toThrow();
    await expect(decryptField(PASSPHRASE, ours[0] as string, "abc")).rejects.toThrow();
  });
});
