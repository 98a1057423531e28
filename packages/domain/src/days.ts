// Calendar days of the device's local calendar, written yyyy-MM-dd.
//
// Day arithmetic never goes through milliseconds of local time: a day is turned into a day number
// (whole days since 1970-01-01 on the proleptic Gregorian calendar) and back, so a daylight-saving
// change, even one at local midnight, can neither skip nor repeat a day. The local time zone
// enters only where an instant becomes a day (`localDayOf`) or a day becomes an instant
// (`localMidnight`).

/** A calendar day, `yyyy-MM-dd`. Days of four-digit years compare correctly as strings. */
export type Day = string;

const MS_PER_DAY = 86_400_000;

const pad2 = (n: number) => (n < 10 ? `0${n}` : String(n));

export function isLeapYear(year: number): boolean {
  return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
}

/** Days in a month, `month` 1–12. */
export function daysInMonth(year: number, month: number): number {
  if (month === 2) return isLeapYear(year) ? 29 : 28;
  return month === 4 || month === 6 || month === 9 || month === 11 ? 30 : 31;
}

/** The number written by `count` ASCII digits from `start`, or -1. (Lists of thousands of tasks
 * parse their dates on every rebuild; this is several times quicker than a regular expression.) */
function digitsAt(text: string, start: number, count: number): number {
  let n = 0;
  for (let i = start; i < start + count; i += 1) {
    const digit = text.charCodeAt(i) - 48;
    if (digit < 0 || digit > 9) return -1;
    n = n * 10 + digit;
  }
  return n;
}

const isDash = (text: string, at: number) => text.charCodeAt(at) === 45;

/** The day, when `value` is a real `yyyy-MM-dd` day; anything else (a timestamp included) is null. */
export function parseDay(value: unknown): Day | null {
  if (typeof value !== "string" || value.length !== 10) return null;
  if (!isDash(value, 4) || !isDash(value, 7)) return null;
  const year = digitsAt(value, 0, 4);
  const month = digitsAt(value, 5, 2);
  const day = digitsAt(value, 8, 2);
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return null;
  return value;
}

export function dayFromParts(year: number, month: number, day: number): Day {
  return `${String(year).padStart(4, "0")}-${pad2(month)}-${pad2(day)}`;
}

export interface DayParts {
  year: number;
  /** 1–12 */
  month: number;
  /** 1–31 */
  day: number;
}

/** The parts of a day already known to be valid (see `parseDay`). */
export function dayParts(day: Day): DayParts {
  return {
    year: Number(day.slice(0, 4)),
    month: Number(day.slice(5, 7)),
    day: Number(day.slice(8, 10)),
  };
}

/** Whole days since 1970-01-01. */
export function dayNumber(day: Day): number {
  const { year, month, day: date } = dayParts(day);
  return Math.round(Date.UTC(year, month - 1, date) / MS_PER_DAY);
}

export function dayFromNumber(n: number): Day {
  const date = new Date(n * MS_PER_DAY);
  return dayFromParts(date.getUTCFullYear(), date.getUTCMonth() + 1, date.getUTCDate());
}

export function addDays(day: Day, days: number): Day {
  return dayFromNumber(dayNumber(day) + days);
}

/** `b` minus `a` in whole days. */
export function daysBetween(a: Day, b: Day): number {
  return dayNumber(b) - dayNumber(a);
}

/** The same day of the month `months` later, clamped to that month's length (Jan 31 + 1 → Feb 28/29). */
export function addMonths(day: Day, months: number): Day {
  const parts = dayParts(day);
  const index = parts.year * 12 + (parts.month - 1) + months;
  const year = Math.floor(index / 12);
  const month = index - year * 12 + 1;
  return dayFromParts(year, month, Math.min(parts.day, daysInMonth(year, month)));
}

export function addYears(day: Day, years: number): Day {
  return addMonths(day, years * 12);
}

/** 0 = Sunday … 6 = Saturday. */
export function weekdayOf(day: Day): number {
  // 1970-01-01 was a Thursday.
  return (((dayNumber(day) + 4) % 7) + 7) % 7;
}

/** Whole months from `a` to `b` counted by calendar month (Jan 31 → Feb 1 is one). */
export function monthsBetween(a: Day, b: Day): number {
  const pa = dayParts(a);
  const pb = dayParts(b);
  return (pb.year - pa.year) * 12 + (pb.month - pa.month);
}

/** The local calendar day an instant falls on. */
export function localDayOf(instant: Date): Day {
  return dayFromParts(instant.getFullYear(), instant.getMonth() + 1, instant.getDate());
}

/**
 * The first instant of a local day. Where a daylight-saving change skips midnight, that is the
 * first instant that exists on the day (01:00).
 */
export function localMidnight(day: Day): Date {
  const { year, month, day: date } = dayParts(day);
  const instant = new Date(year, month - 1, date);
  if (year < 100) instant.setFullYear(year);
  return instant;
}

/**
 * Milliseconds of an ISO-8601 timestamp; one with neither `Z` nor an offset is read as UTC.
 * Anything that does not parse is null.
 */
export function parseTimestamp(value: unknown): number | null {
  if (typeof value !== "string" || value === "") return null;
  const canonical = parseCanonicalUtc(value);
  if (canonical !== null) return canonical;
  const zoned = /(Z|[+-]\d\d:?\d\d)$/i.test(value) ? value : `${value}Z`;
  const parsed = Date.parse(zoned);
  return Number.isNaN(parsed) ? null : parsed;
}

/** The local day of a timestamp (see `parseTimestamp`), or null. */
export function localDayOfTimestamp(value: unknown): Day | null {
  const ms = parseTimestamp(value);
  return ms === null ? null : localDayOf(new Date(ms));
}

/**
 * The quick path for the form the service and `toISOString` write, `yyyy-MM-ddTHH:mm:ss`, with an
 * optional fraction and an optional `Z`; null for anything else, which `Date.parse` then reads.
 */
function parseCanonicalUtc(text: string): number | null {
  const length = text.length;
  if (length < 19 || text.charCodeAt(10) !== 84 /* T */) return null;
  if (
    !isDash(text, 4) ||
    !isDash(text, 7) ||
    text.charCodeAt(13) !== 58 ||
    text.charCodeAt(16) !== 58
  ) {
    return null;
  }
  const year = digitsAt(text, 0, 4);
  const month = digitsAt(text, 5, 2);
  const day = digitsAt(text, 8, 2);
  const hour = digitsAt(text, 11, 2);
  const minute = digitsAt(text, 14, 2);
  const second = digitsAt(text, 17, 2);
  if (year < 100 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
    return null;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return null;
  let at = 19;
  let ms = 0;
  if (at < length && text.charCodeAt(at) === 46 /* . */) {
    const first = at + 1;
    at = first;
    while (at < length && digitsAt(text, at, 1) >= 0) at += 1;
    if (at === first) return null;
    // Milliseconds are the first three digits; further ones are cut off, as `Date.parse` does.
    const fraction = text.slice(first, Math.min(at, first + 3)).padEnd(3, "0");
    ms = Number(fraction);
  }
  if (at < length && (text.charCodeAt(at) | 32) === 122 /* z or Z */) at += 1;
  if (at !== length) return null;
  return Date.UTC(year, month - 1, day, hour, minute, second, ms);
}
