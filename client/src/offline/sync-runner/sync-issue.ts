// The last sync failure that was not merely "unreachable", with what the local database looked
// like at that moment.

import type { OfflineDiagnostics } from "../database";

export interface SyncIssue {
  phase: string;
  name: string | null;
  message: string;
  occurredAt: string;
  diagnostics: OfflineDiagnostics | null;
}

function field(error: unknown, key: "name" | "message" | "phase"): string | null {
  if (typeof error !== "object" || error === null) return null;
  const value = (error as Record<string, unknown>)[key];
  return typeof value === "string" && value !== "" ? value : null;
}

/** The issue for a failure in the given phase; the failure's own phase wins when it has one. */
export async function describeSyncIssue(
  error: unknown,
  phase: string,
  inspect: () => Promise<OfflineDiagnostics>,
  now: () => Date = () => new Date(),
): Promise<SyncIssue> {
  const occurredAt = now().toISOString();
  let diagnostics: OfflineDiagnostics | null;
  try {
    diagnostics = await inspect();
  } catch {
    diagnostics = null;
  }
  return {
    phase: field(error, "phase") ?? phase,
    name: field(error, "name"),
    message: field(error, "message") ?? (typeof error === "string" && error ? error : "Sync issue"),
    occurredAt,
    diagnostics,
  };
}
