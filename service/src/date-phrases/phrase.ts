// What a date phrase means, before it is written out: local calendar days and wall-clock times of
// the user's time zone, and how fine the phrase was (its grain).

import {
  addDays,
  addMonths,
  dayFromParts,
  dayParts,
  parseDay,
  weekdayOf,
  type Day,
} from "@quorvel/domain";

export type Grain = "second" | "minute" | "hour" | "day" | "week" | "month" | "quarter" | "year";
export type PeriodGrain = "week" | "month" | "quarter" | "year";

/** A point in the user's local time; the time is absent for grains of a day and coarser. */
export interface Moment {
  day: Day;
  time?: { hour: number; minute: number; second: number };
  grain: Grain;
}

/** An interval's `to` is exclusive: the first moment after the phrase. */
export type PhraseValue =
  { type: "value"; at: Moment } | { type: "interval"; from?: Moment; to?: Moment };

/** A recognised phrase: offsets into the text (UTF-16 code units, end exclusive) and its value. */
export interface Phrase {
  start: number;
  end: number;
  value: PhraseValue;
}

/** The moment a text was written, as the writer's wall clock showed it. */
export interface Reference {
  instant: number;
  timeZone: string;
  today: Day;
  /** Minutes since local midnight. */
  minuteOfDay: number;
}

export const dayMoment = (day: Day): Moment => ({ day, grain: "day" });

/** The first day of the period holding `day`, shifted by `shift` whole periods; weeks start on
 * Monday. */
export function periodStart(day: Day, grain: PeriodGrain, shift: number): Day {
  const { year, month } = dayParts(day);
  switch (grain) {
    case "week":
      return addDays(day, -((weekdayOf(day) + 6) % 7) + 7 * shift);
    case "month":
      return addMonths(dayFromParts(year, month, 1), shift);
    case "quarter":
      return addMonths(dayFromParts(year, month - ((month - 1) % 3), 1), 3 * shift);
    case "year":
      return dayFromParts(year + shift, 1, 1);
  }
}

/** The first day after `after` that falls on `weekday` (0 = Sunday). */
export function nextWeekday(after: Day, weekday: number): Day {
  const ahead = (weekday - weekdayOf(after) + 7) % 7;
  return addDays(after, ahead === 0 ? 7 : ahead);
}

/** A time of day without a date means its next occurrence: today if still ahead, else tomorrow. */
export function dayOfNextTime(reference: Reference, hour: number, minute: number): Day {
  return hour * 60 + minute > reference.minuteOfDay ? reference.today : addDays(reference.today, 1);
}

/** Days the answer can write as a four-digit year. */
export function isWritableDay(day: Day): boolean {
  return parseDay(day) !== null && dayParts(day).year >= 1000;
}
