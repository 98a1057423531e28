// One run of the proof-of-work widget: fetch a challenge, solve it, verify it. The widget starts
// a run per (context, reset key, retry); a cancelled run never reports anything again.

import type { ApiRequest } from "../api";
import {
  PowCancelled,
  solveChallenge,
  type PowChallenge,
  type PowContext,
  type PowProgress,
} from "./proof-of-work";

export type PowStatus = "idle" | "fetching" | "solving" | "verifying" | "verified" | "error";

export interface PowState {
  status: PowStatus;
  progress: PowProgress | null;
  /** A message, or null for the generic text; "pow.unsupported" names the missing crypto. */
  error: string | null;
}

export const IDLE: PowState = { status: "idle", progress: null, error: null };

export interface PowRunOptions {
  context: PowContext;
  request: ApiRequest;
  subtle: Pick<SubtleCrypto, "digest"> | undefined;
  randomBytes: (length: number) => Uint8Array;
  onState: (state: PowState) => void;
  onToken: (token: string) => void;
  yieldToLoop?: () => Promise<void>;
  log?: (message: string, error: unknown) => void;
}

export const UNSUPPORTED = "pow.unsupported";

/** Starts a run; the returned function cancels it. */
export function startProofOfWork(options: PowRunOptions): () => void {
  let cancelled = false;
  const report = (state: PowState) => {
    if (!cancelled) options.onState(state);
  };
  const { subtle } = options;
  // Every run starts from idle, without an error or progress of the one before.
  options.onState(IDLE);

  void (async () => {
    if (!subtle || typeof subtle.digest !== "function") {
      report({ status: "error", progress: null, error: UNSUPPORTED });
      return;
    }
    try {
      report({ status: "fetching", progress: null, error: null });
      const challenge = await options.request<PowChallenge>(
        `/auth/pow/challenge?context=${encodeURIComponent(options.context)}`,
      );
      if (cancelled) return;
      report({ status: "solving", progress: { attempts: 0, elapsedMs: 0 }, error: null });
      const nonce = await solveChallenge(challenge, {
        digest: (data) => subtle.digest("SHA-256", data),
        randomBytes: options.randomBytes,
        isCancelled: () => cancelled,
        onProgress: (progress) => report({ status: "solving", progress, error: null }),
        yieldToLoop: options.yieldToLoop,
      });
      if (cancelled) return;
      report({ status: "verifying", progress: null, error: null });
      const answer = await options.request<{ token: string }>("/auth/pow/verify", {
        method: "POST",
        body: JSON.stringify({
          challenge_id: challenge.challenge_id,
          nonce,
          context: options.context,
        }),
      });
      if (cancelled) return;
      options.onToken(answer.token);
      report({ status: "verified", progress: null, error: null });
    } catch (error) {
      if (cancelled || error instanceof PowCancelled) return;
      (options.log ?? ((m, e) => console.error(m, e)))("PoW error", error);
      const message = error instanceof Error && error.message ? error.message : null;
      report({ status: "error", progress: null, error: message });
    }
  })();

  return () => {
    cancelled = true;
  };
}
