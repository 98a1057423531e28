// Proof of work: find a nonce whose SHA-256 of "challenge:nonce" starts with `difficulty` zero hex
// digits, then trade it for a single-use token. The search yields to the event loop regularly so
// the page stays responsive, and stops as soon as its attempt is cancelled.

export type PowContext = "login" | "register" | "password_reset";

export interface PowChallenge {
  challenge_id: string;
  challenge: string;
  difficulty: number;
}

export interface PowProgress {
  attempts: number;
  elapsedMs: number;
}

/** Attempts between two progress reports (and yields to the event loop). */
export const YIELD_EVERY = 200;

/** Whether the digest starts with `difficulty` zero hex digits, walking high nibble first. */
export function meetsDifficulty(digest: Uint8Array, difficulty: number): boolean {
  let required = Math.max(0, difficulty);
  if (required === 0) return true;
  for (const byte of digest) {
    for (const nibble of [byte >> 4, byte & 0x0f]) {
      if (nibble !== 0) return false;
      required -= 1;
      if (required === 0) return true;
    }
  }
  return false;
}

export class PowCancelled extends Error {
  constructor() {
    super("Proof of work cancelled");
    this.name = "PowCancelled";
  }
}

export interface SolveOptions {
  digest: (data: Uint8Array<ArrayBuffer>) => Promise<ArrayBuffer>;
  randomBytes: (length: number) => Uint8Array;
  isCancelled: () => boolean;
  onProgress: (progress: PowProgress) => void;
  yieldToLoop?: () => Promise<void>;
  now?: () => number;
}

const toHex = (bytes: Uint8Array) =>
  Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");

const macrotask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/** Searches for a nonce; throws `PowCancelled` once the attempt is cancelled. */
export async function solveChallenge(
  { challenge, difficulty }: Pick<PowChallenge, "challenge" | "difficulty">,
  options: SolveOptions,
): Promise<string> {
  const { yieldToLoop = macrotask, now = () => Date.now() } = options;
  const encoder = new TextEncoder();
  const started = now();
  for (let attempts = 0; ;) {
    if (options.isCancelled()) throw new PowCancelled();
    const nonce = `${toHex(options.randomBytes(8))}-${attempts}`;
    const digest = new Uint8Array(await options.digest(encoder.encode(`${challenge}:${nonce}`)));
    attempts += 1;
    if (meetsDifficulty(digest, difficulty)) return nonce;
    if (attempts % YIELD_EVERY === 0) {
      options.onProgress({ attempts, elapsedMs: now() - started });
      await yieldToLoop();
    }
  }
}

const POW_MESSAGES = [
  "proof-of-work",
  "malformed token",
  "invalid token signature",
  "token expired",
  "token/ip mismatch",
  "token already used",
  "token context mismatch",
  "token missing expiry",
  "token missing jti",
];

/** Whether a failure means the proof of work must be done (again). */
export function isProofOfWorkError(error: unknown): boolean {
  if (error === null || typeof error !== "object") return false;
  const { status, code, message } = error as {
    status?: unknown;
    code?: unknown;
    message?: unknown;
  };
  if (status === 428) return true;
  if (typeof code === "string" && (code.startsWith("pow.") || code.startsWith("auth.pow."))) {
    return true;
  }
  if (typeof message !== "string") return false;
  const text = message.trim().toLowerCase();
  return POW_MESSAGES.some((part) => text.includes(part));
}
