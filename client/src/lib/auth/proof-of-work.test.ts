import { webcrypto } from "node:crypto";
import { describe, expect, it } from "vitest";
import { ApiError } from "../api/api-error";
import { isProofOfWorkError, meetsDifficulty, solveChallenge, YIELD_EVERY } from "./proof-of-work";

const bytes = (...values: number[]) => Uint8Array.from(values);

describe("the leading-zero test", () => {
  it.each<[string, Uint8Array, number, boolean]>([
    ["difficulty 0 takes anything", bytes(0xff, 0xff), 0, true],
    ["a negative difficulty counts as 0", bytes(0xff), -3, true],
    ["1 needs a zero high nibble", bytes(0x0f, 0xff), 1, true],
    ["1 refuses a non-zero high nibble", bytes(0x10, 0x00), 1, false],
    ["2 needs a zero first byte", bytes(0x00, 0xff), 2, true],
    ["2 refuses a non-zero low nibble", bytes(0x01, 0x00), 2, false],
    ["3: first byte 0 and second below 16", bytes(0x00, 0x0f), 3, true],
    ["3: a second byte of 16 fails", bytes(0x00, 0x10), 3, false],
    ["3: a first byte of 1 fails", bytes(0x01, 0x00), 3, false],
    ["4 needs two zero bytes", bytes(0x00, 0x00, 0xff), 4, true],
    ["5 looks at the third byte's high nibble", bytes(0x00, 0x00, 0x10), 5, false],
    ["more zeros than the digest holds", bytes(0x00), 3, false],
  ])("%s", (_name, digest, difficulty, expected) => {
    expect(meetsDifficulty(digest, difficulty)).toBe(expected);
  });
});

const sha256 = (data: Uint8Array) => webcrypto.subtle.digest("SHA-256", data);
const fixedRandom = (length: number) => new Uint8Array(length).fill(0xab);

describe("the search", () => {
  it("takes the first nonce at difficulty 0, in the agreed shape", async () => {
    const nonce = await solveChallenge(
      { challenge: "c", difficulty: 0 },
      {
        digest: sha256,
        randomBytes: fixedRandom,
        isCancelled: () => false,
        onProgress: () => {},
      },
    );
    expect(nonce).toBe("abababababababab-0");
  });

  it("finds a nonce whose digest of challenge:nonce meets the difficulty", async () => {
    const nonce = await solveChallenge(
      { challenge: "quorvel", difficulty: 2 },
      {
        digest: sha256,
        randomBytes: (n) => webcrypto.getRandomValues(new Uint8Array(n)),
        isCancelled: () => false,
        onProgress: () => {},
        yieldToLoop: async () => {},
      },
    );
    expect(nonce).toMatch(/^[0-9a-f]{16}-\d+$/);
    const digest = Buffer.from(await sha256(new TextEncoder().encode(`quorvel:${nonce}`)));
    expect(digest.toString("hex").startsWith("00")).toBe(true);
  });

  it("publishes progress and yields every 200 attempts, and stops when cancelled", async () => {
    const events: string[] = [];
    let cancelled = false;
    const attempt = solveChallenge(
      { challenge: "never", difficulty: 64 },
      {
        // A digest that never meets the difficulty.
        digest: async () => new Uint8Array(32).fill(0xff).buffer,
        randomBytes: fixedRandom,
        isCancelled: () => cancelled,
        onProgress: (p) => events.push(`progress ${p.attempts}`),
        yieldToLoop: async () => {
          events.push("yield");
          if (events.length === 6) cancelled = true;
        },
        now: () => 0,
      },
    );
    await expect(attempt).rejects.toMatchObject({ name: "PowCancelled" });
    expect(events).toEqual([
      `progress ${YIELD_EVERY}`,
      "yield",
      `progress ${2 * YIELD_EVERY}`,
      "yield",
      `progress ${3 * YIELD_EVERY}`,
      "yield",
    ]);
  });
});

describe("isProofOfWorkError", () => {
  it.each<[string, unknown, boolean]>([
    ["a 428", new ApiError(428, "Precondition Required"), true],
    ["a pow. code", new ApiError(400, "x", "pow.invalid"), true],
    ["an auth.pow. code", new ApiError(400, "x", "auth.pow.tokenUsed"), true],
    ["a code that only contains pow", new ApiError(400, "x", "auth.powder"), false],
    ["the message 'token expired' in any case and blanks", new Error("  Token EXPIRED "), true],
    ["a message naming proof-of-work", new ApiError(400, "Proof-of-work required"), true],
    ...[
      "malformed token",
      "invalid token signature",
      "token/ip mismatch",
      "token already used",
      "token context mismatch",
      "token missing expiry",
      "token missing jti",
    ].map((m): [string, unknown, boolean] => [m, new ApiError(400, `Bad: ${m}`), true]),
    ["a wrong password", new ApiError(401, "Incorrect email or password"), false],
    ["a 400 about something else", new ApiError(400, "token"), false],
    ["not an error", "token expired", false],
    ["null", null, false],
  ])("%s", (_name, error, expected) => {
    expect(isProofOfWorkError(error)).toBe(expected);
  });
});
