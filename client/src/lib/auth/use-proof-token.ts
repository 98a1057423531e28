// The proof-of-work token of an account form. The widget hands the token over once it is solved;
// a request spends it, so the form restarts the widget for a fresh one after an attempt that
// carried it or a refusal of the proof.

import { useCallback, useState } from "react";

export interface ProofToken {
  /** The solved token, or null while the widget is still searching. */
  token: string | null;
  /** Changes on every restart: the widget starts a new search when it does. */
  resetKey: number;
  onToken: (token: string | null) => void;
  restart: () => void;
}

export function useProofToken(): ProofToken {
  const [token, setToken] = useState<string | null>(null);
  const [resetKey, setResetKey] = useState(0);
  const restart = useCallback(() => {
    setToken(null);
    setResetKey((n) => n + 1);
  }, []);
  return { token, resetKey, onToken: setToken, restart };
}
