// What choosing a privacy value does: "normal" and "public" apply at once; "private" needs a
// passphrase in the session, and asks for a setup or an unlock first when there is none.

import type { Privacy } from "@quorvel/domain";

export type { Privacy };
export const PRIVACY_VALUES: readonly Privacy[] = ["private", "normal", "public"];

export type PrivacyChoice =
  | { kind: "apply"; value: Privacy }
  | { kind: "ask"; mode: "setup" | "unlock" }
  | { kind: "ignore" };

export function choosePrivacy(
  current: Privacy | null | undefined,
  chosen: Privacy | null | undefined,
  state: { hasKey: boolean; hasServerKey: boolean },
): PrivacyChoice {
  if (!chosen || chosen === current) return { kind: "ignore" };
  if (chosen !== "private" || state.hasKey) return { kind: "apply", value: chosen };
  return { kind: "ask", mode: state.hasServerKey ? "unlock" : "setup" };
}
