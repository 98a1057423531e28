// Date phrases of a text in the user's language. The language's own reader goes first; when it
// finds nothing, the others are tried, so a short Czech phrase the client took for English (or the
// other way round) still gets its date.

import { writeResults, type ResultAnswer } from "./answer.js";
import { hasLibraryParser, libraryPhrases } from "./chrono.js";
import { czechPhrases } from "./czech.js";
import type { Phrase, Reference } from "./phrase.js";
import { wallClock } from "./zone.js";

export interface ParseDateRequest {
  text: string;
  /** A language tag such as "en_US" or "cs-CZ". */
  locale: string;
  /** Milliseconds since the epoch. */
  reftime: number;
  /** An IANA time-zone name the runtime knows. */
  tz: string;
}

type Reader = (text: string, reference: Reference) => Phrase[];

const library =
  (language: string): Reader =>
  (text, reference) =>
    libraryPhrases(language, text, reference);

function readersFor(language: string): Reader[] {
  if (language === "cs") return [czechPhrases, library("en")];
  if (language !== "en" && hasLibraryParser(language)) {
    return [library(language), library("en"), czechPhrases];
  }
  return [library("en"), czechPhrases];
}

export function parseDatePhrases(request: ParseDateRequest): ResultAnswer[] {
  const clock = wallClock(request.reftime, request.tz);
  const reference: Reference = {
    instant: request.reftime,
    timeZone: request.tz,
    today: clock.day,
    minuteOfDay: clock.hour * 60 + clock.minute,
  };
  const language = (request.locale.split(/[-_]/)[0] ?? "").toLowerCase();
  for (const read of readersFor(language)) {
    const results = writeResults(request.text, read(request.text, reference), request.tz);
    if (results.length > 0) return results;
  }
  return [];
}
