// The one proof-of-work solver of the tests (service, client and end-to-end): brute force from
// nonce 0, which is quick at the small difficulties the tests' services ask for.

import { createHash } from "node:crypto";

export interface ProofChallenge {
  challenge_id: string;
  challenge: string;
  difficulty: number;
}

/** Whether SHA-256 of "challenge:nonce" starts with `difficulty` zero hex digits. */
export function solves(challenge: string, nonce: string, difficulty: number): boolean {
  const digest = createHash("sha256").update(`${challenge}:${nonce}`).digest("hex");
  return digest.startsWith("0".repeat(difficulty));
}

/** The first nonce that solves the challenge. */
export function solveProof({
  challenge,
  difficulty,
}: Omit<ProofChallenge, "challenge_id">): string {
  let nonce = 0;
  while (!solves(challenge, String(nonce), difficulty)) nonce += 1;
  return String(nonce);
}

/** How a test talks to the service: a GET without a body, a POST with one; answers the JSON. */
export type AskService = (path: string, body?: object) => Promise<unknown>;

/** Asks for a challenge under /app/api/auth/pow, solves it and trades the nonce for a token. */
export async function proofToken(ask: AskService, context: string): Promise<string> {
  const issued = (await ask(`/auth/pow/challenge?context=${context}`)) as ProofChallenge;
  const verified = (await ask("/auth/pow/verify", {
    challenge_id: issued.challenge_id,
    nonce: solveProof(issued),
    context,
  })) as { token?: unknown };
  if (typeof verified.token !== "string") {
    throw new Error(`no proof-of-work token: ${JSON.stringify(verified)}`);
  }
  return verified.token;
}
