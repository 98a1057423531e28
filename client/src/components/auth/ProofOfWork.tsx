// The proof-of-work status box. Restarts (and hands back null) whenever its context, its reset
// key or its retry counter changes; leaving the page cancels the running search.

import { useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { apiRequest } from "../../lib/api";
import type { PowContext } from "../../lib/auth/proof-of-work";
import { IDLE, startProofOfWork, UNSUPPORTED, type PowState } from "../../lib/auth/pow-runner";
import "./ProofOfWork.css";

export interface ProofOfWorkProps {
  context: PowContext;
  resetKey: number;
  onToken: (token: string | null) => void;
}

const randomBytes = (length: number) => crypto.getRandomValues(new Uint8Array(length));

export function ProofOfWork({ context, resetKey, onToken }: ProofOfWorkProps) {
  const { t } = useTranslation("auth");
  const [state, setState] = useState<PowState>(IDLE);
  const [retry, setRetry] = useState(0);
  // The latest callback, so a parent's new function does not restart the search.
  const tokenCallback = useRef(onToken);
  useEffect(() => {
    tokenCallback.current = onToken;
  });

  useEffect(() => {
    tokenCallback.current(null);
    return startProofOfWork({
      context,
      request: apiRequest,
      subtle: globalThis.crypto?.subtle,
      randomBytes,
      onState: setState,
      onToken: (token) => tokenCallback.current(token),
    });
  }, [context, resetKey, retry]);

  const { status, progress, error } = state;
  if (status === "error") {
    const text =
      error === UNSUPPORTED
        ? t("pow.unsupported", "Your browser does not support the required crypto functions.")
        : (error ?? t("pow.error", "Proof-of-work failed. Please try again."));
    return (
      <div className="pow-box pow-error" data-pow-status={status} role="alert">
        <span>{text}</span>
        <button type="button" className="pow-retry" onClick={() => setRetry((n) => n + 1)}>
          {t("pow.retry", "Retry")}
        </button>
      </div>
    );
  }
  if (status === "verified") {
    return (
      <div className="pow-box" data-pow-status={status} role="status">
        <span className="pow-dot" aria-hidden="true" />
        <span>{t("pow.verified", "Verified")}</span>
      </div>
    );
  }
  return (
    <div className="pow-box" data-pow-status={status} role="status" aria-busy="true">
      <span className="pow-spinner" aria-hidden="true" />
      <span>{t("pow.verifying", "Verifying…")}</span>
      {progress && progress.attempts > 0 && (
        <span className="pow-progress">
          {t("pow.progress", "{{attempts}} attempts", { attempts: progress.attempts })}
        </span>
      )}
    </div>
  );
}
