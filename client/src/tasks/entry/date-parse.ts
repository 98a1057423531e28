// The date parsing of a new task: pick the text's language, ask the service for its date phrases,
// turn them into dates, take the phrases out of the title, have the title cleaned and keep the
// user's hashtags. When the answer cannot be trusted the title is the text as typed, undated.

import { localDayOf } from "@quorvel/domain";
import { collapseWhitespace, withoutHashtags, writtenHashtags } from "../hashtags";
import { combineMatches, NO_DATES, type EntryDates } from "./combine";
import { chooseLanguage, localeFor, type Identification } from "./language";
import { readMatches, UntrustedAnswer } from "./parse-answer";

export interface ParseDateRequest {
  /** The whole text, hashtags included. */
  text: string;
  locale: string;
  /** Now, in milliseconds since the epoch. */
  reftime: number;
  /** The device's IANA time-zone name. */
  tz: string;
}

export interface EntryParseDeps {
  identify: (text: string) => Promise<Identification>;
  /** POST "/todos/parse-date"; resolves with the answer's body. */
  parseDate: (request: ParseDateRequest) => Promise<unknown>;
  /** POST "/todos/clean-title"; resolves with the answer's body. */
  cleanTitle: (title: string) => Promise<unknown>;
  now: () => Date;
  timeZone: () => string;
  log: (message: string, error?: unknown) => void;
}

export interface ParsedEntry extends EntryDates {
  title: string;
  /** The date-phrase request failed (unreachable, refused); the text was left as typed. */
  requestFailed: boolean;
}

const asTyped = (title: string, requestFailed = false): ParsedEntry => ({
  ...NO_DATES,
  title,
  requestFailed,
});

/** Each used phrase out of the text (its first occurrence), blanks collapsed; the text as it was
 * when nothing would be left. */
export function removeBodies(text: string, bodies: readonly string[]): string {
  let rest = text;
  for (const body of bodies) {
    const at = rest.indexOf(body);
    if (at !== -1) rest = rest.slice(0, at) + rest.slice(at + body.length);
  }
  const collapsed = collapseWhitespace(rest);
  return collapsed === "" ? text : collapsed;
}

/** The cleaned title keeps every hashtag of the typed text (appended when the cleaning dropped
 * it); a text typed without hashtags gets none from the cleaning. */
export function guardHashtags(typed: string, cleaned: string): string {
  const typedTags = writtenHashtags(typed);
  if (typedTags.length === 0) {
    return writtenHashtags(cleaned).length ? collapseWhitespace(withoutHashtags(cleaned)) : cleaned;
  }
  const kept = new Set(writtenHashtags(cleaned).map((tag) => tag.toLowerCase()));
  const missing = typedTags.filter((tag) => !kept.has(tag.toLowerCase()));
  return [cleaned, ...missing].filter((part) => part !== "").join(" ");
}

async function languageOf(text: string, deps: EntryParseDeps): Promise<string> {
  const sample = withoutHashtags(text).trim();
  if (sample === "") return "en";
  try {
    return chooseLanguage(await deps.identify(sample));
  } catch (error) {
    deps.log("Identifying the language failed", error);
    return "en";
  }
}

async function cleaned(title: string, deps: EntryParseDeps): Promise<string> {
  try {
    const answer = (await deps.cleanTitle(title)) as { title?: unknown } | null;
    const clean = typeof answer?.title === "string" ? collapseWhitespace(answer.title) : "";
    return clean === "" ? title : clean;
  } catch (error) {
    deps.log("Cleaning the title failed", error);
    return title;
  }
}

/** The title and dates of a typed text. Never throws: whatever goes wrong leaves the text as
 * typed (trimmed) and undated. */
export async function parseEntry(typed: string, deps: EntryParseDeps): Promise<ParsedEntry> {
  const text = typed.trim();
  if (text === "") return asTyped(text);
  try {
    const locale = localeFor(await languageOf(text, deps));
    const now = deps.now();
    let answer: unknown;
    try {
      answer = await deps.parseDate({ text, locale, reftime: now.getTime(), tz: deps.timeZone() });
    } catch (error) {
      deps.log("Date parsing failed", error);
      return asTyped(text, true);
    }
    const combination = combineMatches(text, readMatches(answer, text), localDayOf(now));
    if (!combination) return asTyped(text);
    const title = guardHashtags(text, await cleaned(removeBodies(text, combination.bodies), deps));
    return { ...combination.dates, title, requestFailed: false };
  } catch (error) {
    deps.log(
      error instanceof UntrustedAnswer ? "Date answer not trusted" : "Date parsing failed",
      error,
    );
    return asTyped(text);
  }
}
