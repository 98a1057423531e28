// A small grammar of Czech date phrases, with or without diacritics:
//   days      dnes, zítra, pozítří, včera; (v/ve/na/tento/příští) pondělí … neděle;
//             3. května, 3. 5., 3. 5. 2027 (optionally after "dne", "na", "v")
//   times     v 9, ve 13 hodin, o 9:30, v poledne, 9:30; a day and a time in either order
//   periods   tento/příští/minulý týden, měsíc, čtvrtletí, rok; v příštím týdnu, měsíci, roce
//   relative  za 3 dny, za týden, za 2 týdny, za měsíc, za rok, za hodinu, za 10 minut
//   ranges    od pondělí do pátku, mezi 3. a 10. května (an interval that starts and one that
//             ends), and "od …" or "do …" alone
// The text is matched in a folded copy (lower case, accents dropped) of the same length, so every
// offset points into the original text.

import {
  addDays,
  addMonths,
  addYears,
  dayFromParts,
  dayParts,
  daysInMonth,
  type Day,
} from "@quorvel/domain";
import {
  dayMoment,
  dayOfNextTime,
  isWritableDay,
  nextWeekday,
  periodStart,
  type Moment,
  type PeriodGrain,
  type Phrase,
  type Reference,
} from "./phrase.js";
import { wallClock } from "./zone.js";

/** Lower case without accents, one code unit for one code unit. */
export function fold(text: string): string {
  let folded = "";
  for (const unit of text) {
    const plain = unit.normalize("NFD").charAt(0).toLowerCase();
    folded += plain.length === 1 && unit.length === 1 ? plain : unit;
  }
  return folded;
}

const AFTER = "(?![\\p{L}\\p{N}])";
const sticky = (source: string) => new RegExp(source, "uy");

function matchAt(pattern: RegExp, text: string, at: number): RegExpExecArray | null {
  pattern.lastIndex = at;
  return pattern.exec(text);
}

const words = (text: string) => text.split(" ");

// Nominative, accusative, genitive and locative: "v pondělí", "do pátku", "od středy".
const WEEKDAYS: Record<string, number> = Object.fromEntries(
  [
    "nedele nedeli",
    "pondeli pondelka pondelku",
    "utery",
    "streda stredu stredy strede",
    "ctvrtek ctvrtka ctvrtku",
    "patek patku",
    "sobota sobotu soboty sobote",
  ].flatMap((forms, weekday) => words(forms).map((form) => [form, weekday])),
);
// Genitive (3. května) and locative (v květnu) forms, January first.
const MONTHS_GENITIVE = words(
  "ledna unora brezna dubna kvetna cervna cervence srpna zari rijna listopadu prosince",
);
const MONTHS_LOCATIVE = words(
  "lednu unoru breznu dubnu kvetnu cervnu cervenci srpnu zari rijnu listopadu prosinci",
);
const NUMBER_WORDS: Record<string, number> = Object.fromEntries(
  [
    "jeden jednu jedna",
    "dva dve",
    "tri",
    "ctyri",
    "pet",
    "sest",
    "sedm",
    "osm",
    "devet",
    "deset",
  ].flatMap((forms, index) => words(forms).map((form) => [form, index + 1])),
);
const alternatives = (words: Iterable<string>) =>
  [...words].sort((a, b) => b.length - a.length).join("|");

const DAY_WORD = sticky(`(dneska|dnes|zitra|pozitri|vcera)${AFTER}`);
const DAY_WORD_SHIFT: Record<string, number> = {
  dneska: 0,
  dnes: 0,
  zitra: 1,
  pozitri: 2,
  vcera: -1,
};
const WEEKDAY = sticky(
  `(?:(tento|tuto|tenhle|tuhle|pristi)\\s+)?(${alternatives(Object.keys(WEEKDAYS))})${AFTER}`,
);
const DATE = sticky(
  `(\\d{1,2})\\.\\s?(?:(${alternatives(MONTHS_GENITIVE)})${AFTER}|(\\d{1,2})\\.)(?:\\s?(\\d{4})${AFTER})?`,
);
const DAY_OF_MONTH = sticky(`(\\d{1,2})\\.(?=\\s)`);
const DAY_PREFIX = sticky(`(?:dne|na|ve|v)\\s+`);
// A bare hour needs "v"/"ve" ("o 5 věcech", "na 5 minut" are no times); minutes need a colon
// unless the hour has its "v".
const TIME = sticky(
  `(?:(?:ve|v)\\s+(\\d{1,2})(?:[:.](\\d{2}))?(?:\\s?(?:hodin|hodiny|hodinu|hod|h))?|(?:(?:o|na|kolem)\\s+)?(\\d{1,2}):(\\d{2}))${AFTER}`,
);
const NOON = sticky(`(?:ve|v|o|na)\\s+poledne${AFTER}`);
const SPACE = sticky(`\\s+`);
const PERIOD = sticky(
  `(?:(?:na|ve|v)\\s+)?(tento|tenhle|tohle|tomto|pristi|pristim|minuly|minulem)\\s+(tyden|tydnu|mesic|mesici|ctvrtleti|rok|roce)${AFTER}`,
);
const MONTH_IN = sticky(`(?:ve|v)\\s+(${alternatives(MONTHS_LOCATIVE)})${AFTER}`);
const RELATIVE = sticky(
  `za\\s+(?:(\\d{1,3}|${alternatives(Object.keys(NUMBER_WORDS))})\\s+)?(den|dny|dni|dnu|tyden|tydny|tydnu|mesic|mesice|mesicu|rok|roky|let|hodinu|hodiny|hodin|minutu|minuty|minut)${AFTER}`,
);
const RANGE_OPEN = sticky(`(od|mezi)\\s+`);
const RANGE_CLOSE = { od: sticky(`\\s+(do)\\s+`), mezi: sticky(`\\s+(a)\\s+`) };
const UNTIL = sticky(`do\\s+`);

/** A day as written, resolved against the reference (and, for the end of a range, its start). */
type DaySpec =
  | { kind: "shift"; days: number }
  | { kind: "weekday"; weekday: number; modifier: string }
  | { kind: "date"; day: number; month: number; year: number | null }
  | { kind: "dayOfMonth"; day: number };

interface Parsed<T> {
  end: number;
  spec: T;
}

function parseDay(folded: string, at: number, allowPrefix: boolean): Parsed<DaySpec> | null {
  const prefix = allowPrefix ? matchAt(DAY_PREFIX, folded, at) : null;
  if (prefix) {
    const afterPrefix = parseDay(folded, at + prefix[0].length, false);
    if (afterPrefix) return afterPrefix;
  }
  const word = matchAt(DAY_WORD, folded, at);
  if (word) {
    const days = DAY_WORD_SHIFT[word[1] ?? ""] ?? 0;
    return { end: at + word[0].length, spec: { kind: "shift", days } };
  }
  const weekday = matchAt(WEEKDAY, folded, at);
  if (weekday) {
    const number = WEEKDAYS[weekday[2] ?? ""] ?? 1;
    const spec: DaySpec = { kind: "weekday", weekday: number, modifier: weekday[1] ?? "" };
    return { end: at + weekday[0].length, spec };
  }
  const date = matchAt(DATE, folded, at);
  if (!date) return null;
  const month = date[2] ? MONTHS_GENITIVE.indexOf(date[2]) + 1 : Number(date[3]);
  const year = date[4] ? Number(date[4]) : null;
  return { end: at + date[0].length, spec: { kind: "date", day: Number(date[1]), month, year } };
}

function validDay(year: number, month: number, day: number): Day | null {
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return null;
  const written = dayFromParts(year, month, day);
  return isWritableDay(written) ? written : null;
}

/** The day meant; `after` is the start of a range whose end this is. */
function resolveDay(spec: DaySpec, reference: Reference, after: Day | null): Day | null {
  const today = reference.today;
  switch (spec.kind) {
    case "shift":
      return addDays(today, spec.days);
    case "weekday": {
      // The end of a range may fall on its first day ("od zítra do pátku" said on a Thursday).
      if (after) return nextWeekday(addDays(after, -1), spec.weekday);
      if (spec.modifier === "pristi") {
        return addDays(periodStart(today, "week", 1), (spec.weekday + 6) % 7);
      }
      // "tento pátek" may be today; a plain weekday is the next one to come.
      return spec.modifier
        ? nextWeekday(addDays(today, -1), spec.weekday)
        : nextWeekday(today, spec.weekday);
    }
    case "date": {
      const year = spec.year ?? dayParts(today).year;
      const day = validDay(year, spec.month, spec.day);
      if (day === null || spec.year !== null) return day;
      const notBefore = after ?? today;
      return day < notBefore ? validDay(year + 1, spec.month, spec.day) : day;
    }
    case "dayOfMonth":
      return null;
  }
}

interface TimeOfDay {
  hour: number;
  minute: number | null;
}

function parseTime(folded: string, at: number): Parsed<TimeOfDay> | null {
  const noon = matchAt(NOON, folded, at);
  if (noon) return { end: at + noon[0].length, spec: { hour: 12, minute: null } };
  const time = matchAt(TIME, folded, at);
  if (!time) return null;
  const hour = Number(time[1] ?? time[3]);
  const minuteText = time[2] ?? time[4];
  const minute = minuteText === undefined ? null : Number(minuteText);
  if (hour > 23 || (minute !== null && minute > 59)) return null;
  return { end: at + time[0].length, spec: { hour, minute } };
}

function timedMoment(day: Day, time: TimeOfDay): Moment {
  return {
    day,
    time: { hour: time.hour, minute: time.minute ?? 0, second: 0 },
    grain: time.minute === null ? "hour" : "minute",
  };
}

/** A day, a time, or both in either order. */
function valuePhrase(folded: string, at: number, reference: Reference): Phrase | null {
  const day = parseDay(folded, at, true);
  if (day) {
    const resolved = resolveDay(day.spec, reference, null);
    if (resolved === null) return null;
    const space = matchAt(SPACE, folded, day.end);
    const time = space ? parseTime(folded, day.end + space[0].length) : null;
    const end = time ? time.end : day.end;
    const moment = time ? timedMoment(resolved, time.spec) : dayMoment(resolved);
    return { start: at, end, value: { type: "value", at: moment } };
  }
  const time = parseTime(folded, at);
  if (!time) return null;
  const space = matchAt(SPACE, folded, time.end);
  const after = space ? parseDay(folded, time.end + space[0].length, false) : null;
  const resolvedAfter = after ? resolveDay(after.spec, reference, null) : null;
  const dayOf = resolvedAfter ?? dayOfNextTime(reference, time.spec.hour, time.spec.minute ?? 0);
  const end = resolvedAfter && after ? after.end : time.end;
  return { start: at, end, value: { type: "value", at: timedMoment(dayOf, time.spec) } };
}

const PERIOD_SHIFT: Record<string, number> = {
  tento: 0,
  tenhle: 0,
  tohle: 0,
  tomto: 0,
  pristi: 1,
  pristim: 1,
  minuly: -1,
  minulem: -1,
};

function periodPhrase(folded: string, at: number, reference: Reference): Phrase | null {
  const period = matchAt(PERIOD, folded, at);
  if (period) {
    const unit = period[2] ?? "";
    const grain: PeriodGrain = unit.startsWith("tyd")
      ? "week"
      : unit.startsWith("mes")
        ? "month"
        : unit === "ctvrtleti"
          ? "quarter"
          : "year";
    const day = periodStart(reference.today, grain, PERIOD_SHIFT[period[1] ?? ""] ?? 0);
    return { start: at, end: at + period[0].length, value: { type: "value", at: { day, grain } } };
  }
  const month = matchAt(MONTH_IN, folded, at);
  if (!month) return null;
  const number = MONTHS_LOCATIVE.indexOf(month[1] ?? "") + 1;
  const { year, month: current } = dayParts(reference.today);
  const day = dayFromParts(number < current ? year + 1 : year, number, 1);
  return {
    start: at,
    end: at + month[0].length,
    value: { type: "value", at: { day, grain: "month" } },
  };
}

function relativePhrase(folded: string, at: number, reference: Reference): Phrase | null {
  const relative = matchAt(RELATIVE, folded, at);
  // "za den" without a number usually means "per day".
  if (!relative || (relative[1] === undefined && relative[2]?.startsWith("d"))) return null;
  const count = relative[1] === undefined ? 1 : (NUMBER_WORDS[relative[1]] ?? Number(relative[1]));
  const unit = relative[2] ?? "";
  const end = at + relative[0].length;
  let moment: Moment;
  if (unit.startsWith("hod") || unit.startsWith("min")) {
    const minutes = unit.startsWith("hod") ? count * 60 : count;
    const clock = wallClock(reference.instant + minutes * 60_000, reference.timeZone);
    moment = {
      day: clock.day,
      time: { hour: clock.hour, minute: clock.minute, second: 0 },
      grain: "minute",
    };
  } else {
    const today = reference.today;
    const day = unit.startsWith("d")
      ? addDays(today, count)
      : unit.startsWith("tyd")
        ? addDays(today, 7 * count)
        : unit.startsWith("mes")
          ? addMonths(today, count)
          : addYears(today, count);
    moment = dayMoment(day);
  }
  return isWritableDay(moment.day)
    ? { start: at, end, value: { type: "value", at: moment } }
    : null;
}

/** "od A do B", "mezi A a B": an interval that starts at A and one that ends after B. */
function rangePhrases(folded: string, at: number, reference: Reference): Phrase[] | null {
  const open = matchAt(RANGE_OPEN, folded, at);
  if (!open) return null;
  const word = open[1] as "od" | "mezi";
  const leftAt = at + open[0].length;
  const left =
    parseDay(folded, leftAt, false) ??
    (() => {
      const bare = matchAt(DAY_OF_MONTH, folded, leftAt);
      return bare
        ? {
            end: leftAt + bare[0].length,
            spec: { kind: "dayOfMonth", day: Number(bare[1]) } as DaySpec,
          }
        : null;
    })();
  if (!left) return null;
  const close = matchAt(RANGE_CLOSE[word], folded, left.end);
  const right = close ? parseDay(folded, left.end + close[0].length, false) : null;
  if (!close || !right) {
    if (word !== "od" || left.spec.kind === "dayOfMonth") return null;
    const from = resolveDay(left.spec, reference, null);
    return from === null
      ? null
      : [{ start: at, end: left.end, value: { type: "interval", from: dayMoment(from) } }];
  }
  let from: Day | null;
  let to: Day | null;
  if (left.spec.kind === "dayOfMonth") {
    if (right.spec.kind !== "date") return null;
    to = resolveDay(right.spec, reference, null);
    if (to === null) return null;
    const { year, month, day } = dayParts(to);
    const before =
      left.spec.day > day
        ? addMonths(dayFromParts(year, month, 1), -1)
        : dayFromParts(year, month, 1);
    const parts = dayParts(before);
    from = validDay(parts.year, parts.month, left.spec.day);
  } else {
    from = resolveDay(left.spec, reference, null);
    to = from === null ? null : resolveDay(right.spec, reference, from);
  }
  if (from === null || to === null || to < from) return null;
  const closeAt = left.end + close[0].length - close[0].trimStart().length;
  return [
    { start: at, end: left.end, value: { type: "interval", from: dayMoment(from) } },
    { start: closeAt, end: right.end, value: { type: "interval", to: dayMoment(addDays(to, 1)) } },
  ];
}

function untilPhrase(folded: string, at: number, reference: Reference): Phrase | null {
  const until = matchAt(UNTIL, folded, at);
  if (!until) return null;
  const day = parseDay(folded, at + until[0].length, false);
  const resolved = day ? resolveDay(day.spec, reference, null) : null;
  if (!day || resolved === null) return null;
  return {
    start: at,
    end: day.end,
    value: { type: "interval", to: dayMoment(addDays(resolved, 1)) },
  };
}

function singlePhrase(folded: string, at: number, reference: Reference): Phrase[] {
  const phrase =
    untilPhrase(folded, at, reference) ??
    periodPhrase(folded, at, reference) ??
    relativePhrase(folded, at, reference) ??
    valuePhrase(folded, at, reference);
  return phrase ? [phrase] : [];
}

const isWordCharacter = (text: string, at: number) => /[\p{L}\p{N}]/u.test(text.charAt(at));

export function czechPhrases(text: string, reference: Reference): Phrase[] {
  const folded = fold(text);
  const phrases: Phrase[] = [];
  let at = 0;
  while (at < folded.length) {
    if (!isWordCharacter(folded, at) || (at > 0 && isWordCharacter(folded, at - 1))) {
      at += 1;
      continue;
    }
    const found = rangePhrases(folded, at, reference) ?? singlePhrase(folded, at, reference);
    const last = found[found.length - 1];
    if (last) {
      phrases.push(...found);
      at = last.end;
    } else {
      at += 1;
    }
  }
  return phrases;
}
