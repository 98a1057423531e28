// Failures of the push and pull steps carry the step (`phase`) they happened in; the innermost
// phase wins.

export class OfflineRepositoryError extends Error {
  readonly phase: string;

  constructor(phase: string, cause: unknown) {
    const inner = cause instanceof Error ? cause : null;
    super(inner?.message || "Offline repository error", { cause });
    this.name = inner?.name || "OfflineRepositoryError";
    this.phase = phase;
  }
}

const hasPhase = (error: unknown): boolean =>
  error !== null &&
  typeof error === "object" &&
  typeof (error as { phase?: unknown }).phase === "string";

/** Runs a step and tags its failure with the phase, unless it already has one. */
export async function inPhase<T>(phase: string, step: () => Promise<T>): Promise<T> {
  try {
    return await step();
  } catch (error) {
    throw hasPhase(error) ? error : new OfflineRepositoryError(phase, error);
  }
}
