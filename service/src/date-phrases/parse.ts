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

const HASHTAG = /#[\p{L}\p{N}_-]+/gu;

/** A tag such as #today names a topic, not a date: phrases that reach into one are left out. */
function outsideHashtags(text: string, phrases: Phrase[]): Phrase[] {
  const tags = [...text.matchAll(HASHTAG)].map((tag) => ({
    start: tag.index,
    end: tag.index + tag[0].length,
  }));
  return phrases.filter((phrase) =>
    tags.every((tag) => phrase.end <= tag.start || tag.end <= phrase.start),
  );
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
    const phrases = outsideHashtags(request.text, read(request.text, reference));
    const results = writeResults(request.text, phrases, request.tz);
    if (results.length > 0) return results;
  }
  return [];
}
