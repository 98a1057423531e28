// Date phrases of English and the other languages the date-phrase library knows. The library finds
// the phrases; this module turns its components into moments and reshapes three kinds of phrase
// the library reads differently: whole periods ("next week" is that week from Monday, not a day
// seven days ahead), ranges ("from Monday to Friday" becomes an interval that starts and one that
// ends), and "between May 3 and May 10" (two values that keep their connecting words).

import * as chrono from "chrono-node";
import { addDays, dayFromParts, dayParts, type Day } from "@quorvel/domain";
import {
  dayMoment,
  isWritableDay,
  nextWeekday,
  periodStart,
  type Moment,
  type PeriodGrain,
  type Phrase,
  type Reference,
} from "./phrase.js";
import { wallClock } from "./zone.js";

const PARSERS: Record<string, chrono.Chrono> = {
  en: chrono.casual,
  de: chrono.de.casual,
  fr: chrono.fr.casual,
  es: chrono.es.casual,
  it: chrono.it.casual,
  pt: chrono.pt.casual,
  nl: chrono.nl.casual,
  ru: chrono.ru.casual,
  ja: chrono.ja.casual,
  zh: chrono.zh.casual,
};

/** Whether the library has a parser of its own for the language. */
export const hasLibraryParser = (language: string): boolean => Object.hasOwn(PARSERS, language);

const NOT_WORD_BEFORE = "(?<![\\p{L}\\p{N}])";
const NOT_WORD_AFTER = "(?![\\p{L}\\p{N}])";
const PERIOD = new RegExp(
  `${NOT_WORD_BEFORE}(this|next|coming|last|previous)\\s+(week|month|quarter|year)${NOT_WORD_AFTER}`,
  "giu",
);
const PERIOD_SHIFT: Record<string, number> = {
  this: 0,
  next: 1,
  coming: 1,
  last: -1,
  previous: -1,
};

function englishPeriods(text: string, reference: Reference): Phrase[] {
  const phrases: Phrase[] = [];
  for (const match of text.matchAll(PERIOD)) {
    const grain = (match[2] ?? "").toLowerCase() as PeriodGrain;
    const shift = PERIOD_SHIFT[(match[1] ?? "").toLowerCase()] ?? 0;
    const day = periodStart(reference.today, grain, shift);
    phrases.push({
      start: match.index,
      end: match.index + match[0].length,
      value: { type: "value", at: { day, grain } },
    });
  }
  return phrases;
}

function momentOf(components: chrono.ParsedComponents): Moment | null {
  const get = (name: chrono.Component) => components.get(name) ?? 0;
  const certain = (name: chrono.Component) => components.isCertain(name);
  const time = { hour: get("hour"), minute: get("minute"), second: get("second") };
  const date = (year: number, month: number, day: number): Day | null => {
    if (!Number.isInteger(year) || month < 1 || month > 12 || day < 1) return null;
    const written = dayFromParts(year, month, day);
    return isWritableDay(written) ? written : null;
  };
  const day = date(get("year"), get("month"), get("day"));
  if (day === null) return null;
  if (certain("second")) return { day, time, grain: "second" };
  if (certain("minute") && time.minute !== 0) return { day, time, grain: "minute" };
  if (certain("hour")) return { day, time, grain: "hour" };
  if (certain("day") || certain("weekday")) return { day, grain: "day" };
  if (certain("month")) {
    const first = date(get("year"), get("month"), 1);
    return first === null ? null : { day: first, grain: "month" };
  }
  if (certain("year")) {
    const first = date(get("year"), 1, 1);
    return first === null ? null : { day: first, grain: "year" };
  }
  return null;
}

// Words first: a dash may also sit inside a date.
const RANGE_CONNECTORS = [
  /^(.*?\S)(\s+)(?:to|until|till|through|thru)\s+\S/isu,
  /^(.*?\S)(\s*)[-–—]\s*\S/su,
];
const FROM_BEFORE = /\bfrom\s+$/iu;
const UNTIL_BEFORE = /\b(?:until|till)\s+$/iu;
const BETWEEN_BEFORE = /\bbetween\s+$/iu;
const AND_BETWEEN = /^(\s+)and\s+$/iu;

/** A weekday alone at the end of a range is the first such day from the range's start on, as in
 * the Czech grammar ("from Friday to Friday" is one day). */
function endDay(from: Moment, end: chrono.ParsedComponents): Moment | null {
  const weekday = end.get("weekday");
  if (end.isCertain("weekday") && !end.isCertain("day") && weekday !== null) {
    return dayMoment(nextWeekday(addDays(from.day, -1), weekday));
  }
  return momentOf(end);
}

/** A range: one day on its own when it starts and ends on the same day; otherwise an interval that
 * starts and one that ends, split at the connecting word, or one interval when none is found. */
function rangePhrases(text: string, result: chrono.ParsedResult): Phrase[] {
  const from = momentOf(result.start);
  const last = from && result.end ? endDay(from, result.end) : null;
  const start = result.index;
  const end = start + result.text.length;
  if (!from || !last || last.day < from.day) return [];
  if (last.day === from.day) return [{ start, end, value: { type: "value", at: from } }];
  const startMoment = dayMoment(from.day);
  const endMoment = dayMoment(addDays(last.day, 1));
  const split = RANGE_CONNECTORS.map((pattern) => pattern.exec(result.text)).find(Boolean);
  if (!split) {
    return [{ start, end, value: { type: "interval", from: startMoment, to: endMoment } }];
  }
  const fromWord = FROM_BEFORE.exec(text.slice(0, start));
  const firstEnd = start + (split[1] ?? "").length;
  return [
    {
      start: fromWord ? fromWord.index : start,
      end: firstEnd,
      value: { type: "interval", from: startMoment },
    },
    {
      start: firstEnd + (split[2] ?? "").length,
      end,
      value: { type: "interval", to: endMoment },
    },
  ];
}

function singlePhrase(text: string, result: chrono.ParsedResult): Phrase[] {
  const at = momentOf(result.start);
  if (!at) return [];
  const start = result.index;
  const end = start + result.text.length;
  const until = UNTIL_BEFORE.exec(text.slice(0, start));
  if (until) {
    const to = dayMoment(addDays(at.day, 1));
    return [{ start: until.index, end, value: { type: "interval", to } }];
  }
  return [{ start, end, value: { type: "value", at } }];
}

/** "between A and B": each value takes its connecting word, so removing both leaves none behind. */
function joinBetween(text: string, phrases: Phrase[]): void {
  for (let i = 0; i + 1 < phrases.length; i += 1) {
    const first = phrases[i];
    const second = phrases[i + 1];
    if (!first || !second || first.value.type !== "value" || second.value.type !== "value")
      continue;
    const between = BETWEEN_BEFORE.exec(text.slice(0, first.start));
    const and = AND_BETWEEN.exec(text.slice(first.end, second.start));
    if (between && and) {
      first.start = between.index;
      second.start = first.end + (and[1] ?? "").length;
    }
  }
}

const overlaps = (a: Phrase, b: Phrase) => a.start < b.end && b.start < a.end;

/** The user's wall clock as an instant of the service's own zone. Given an offset instead, the
 * library mixes both zones (whether a date or a weekday is today then depends on where the service
 * runs); with a reference already in local terms it never converts. */
function localReference(reference: Reference): Date {
  const clock = wallClock(reference.instant, reference.timeZone);
  const { year, month, day } = dayParts(clock.day);
  return new Date(year, month - 1, day, clock.hour, clock.minute, clock.second);
}

export function libraryPhrases(language: string, text: string, reference: Reference): Phrase[] {
  const parser = PARSERS[language] ?? chrono.casual;
  const periods = language === "en" ? englishPeriods(text, reference) : [];
  const parsed = parser.parse(text, localReference(reference), { forwardDate: true });
  const phrases: Phrase[] = [];
  for (const result of parsed) {
    const found = result.end ? rangePhrases(text, result) : singlePhrase(text, result);
    phrases.push(...found.filter((phrase) => !periods.some((period) => overlaps(period, phrase))));
  }
  phrases.sort((a, b) => a.start - b.start);
  if (language === "en") joinBetween(text, phrases);
  return [...periods, ...phrases];
}
