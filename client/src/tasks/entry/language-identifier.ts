// The n-gram language identifier, restricted to the entry languages. Its profiles are large, so
// they are loaded once, on demand, in their own chunk.

import { ENTRY_LANGUAGES, type Identification } from "./language";

export type Identify = (text: string) => Identification;

let loading: Promise<Identify> | null = null;

async function load(): Promise<Identify> {
  const { eld } = await import("eld/extrasmall");
  const detector = eld.newInstance();
  detector.setLanguageSubset([...ENTRY_LANGUAGES]);
  return (text) => {
    const result = detector.detect(text);
    return { language: result.language, reliable: result.isReliable(), scores: result.getScores() };
  };
}

/** The identifier, loading its profiles on the first call. A failed load may be retried. */
export function loadLanguageIdentifier(): Promise<Identify> {
  loading ??= load().catch((error: unknown) => {
    loading = null;
    throw error;
  });
  return loading;
}

/** Starts loading the profiles; when they are not ready after `delayMs`, `showWaiting` is called,
 * and the function it returns is called once they are (or once loading failed). */
export function warmUpIdentifier(
  showWaiting: () => () => void,
  delayMs = 600,
  loadIdentifier: () => Promise<unknown> = loadLanguageIdentifier,
): Promise<void> {
  let settled = false;
  let dismiss: (() => void) | null = null;
  const timer = setTimeout(() => {
    if (!settled) dismiss = showWaiting();
  }, delayMs);
  return loadIdentifier()
    .then(
      () => undefined,
      (error: unknown) => console.error("Loading the language identifier failed", error),
    )
    .finally(() => {
      settled = true;
      clearTimeout(timer);
      dismiss?.();
    });
}
