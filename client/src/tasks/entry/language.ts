// The language a new task is written in, and the locale its date phrases are read in. The
// identifier itself (n-gram profiles) is loaded on demand: see language-identifier.ts.

export const ENTRY_LANGUAGES = [
  "en",
  "cs",
  "de",
  "fr",
  "es",
  "it",
  "pt",
  "nl",
  "pl",
  "ru",
  "zh",
  "ja",
  "ko",
] as const;

export type EntryLanguage = (typeof ENTRY_LANGUAGES)[number];

const LOCALES: Record<EntryLanguage, string> = {
  en: "en_US",
  cs: "cs_CZ",
  de: "de_DE",
  fr: "fr_FR",
  es: "es_ES",
  it: "it_IT",
  pt: "pt_PT",
  nl: "nl_NL",
  pl: "pl_PL",
  ru: "ru_RU",
  zh: "zh_CN",
  ja: "ja_JP",
  ko: "ko_KR",
};

/** What the identifier reports for a text. */
export interface Identification {
  /** An ISO 639-1 code, or "" when it found nothing. */
  language: string;
  reliable: boolean;
  /** Language code → score. */
  scores: Record<string, number>;
}

/** Margin by which the best score must beat the second when the identifier is not sure. */
const UNRELIABLE_MARGIN = 0.2;

export const isEntryLanguage = (code: string): code is EntryLanguage =>
  (ENTRY_LANGUAGES as readonly string[]).includes(code);

/** The language to read a text in: the identifier's answer when reliable; otherwise its best
 * score when there are at least two candidates and the best leads the second by more than 0.2;
 * otherwise English. Only the entry languages count. */
export function chooseLanguage(found: Identification): EntryLanguage {
  if (found.reliable && isEntryLanguage(found.language)) return found.language;
  const ranked = Object.entries(found.scores)
    .filter(([code, score]) => isEntryLanguage(code) && Number.isFinite(score))
    .sort((a, b) => b[1] - a[1]);
  const [best, second] = ranked;
  if (best && second && best[1] - second[1] > UNRELIABLE_MARGIN) return best[0] as EntryLanguage;
  return "en";
}

/** The locale of a language code; anything unknown reads as American English. */
export function localeFor(language: string): string {
  return isEntryLanguage(language) ? LOCALES[language] : "en_US";
}
