// The night bands of the timeline: midnight to civil dawn and civil dusk to midnight (the sun 6°
// below the horizon), at the user's location, in the user's offset. Without a location, or where
// the sun does not reach 6° below the horizon or never rises that far, 6 and 21.

import { getTimes } from "suncalc";
import { dayParts, type Day } from "@quorvel/domain";

export interface NightBands {
  /** Local hour the night ends (civil dawn). */
  nightEnd: number;
  /** Local hour the night starts (civil dusk). */
  nightStart: number;
}

export const DEFAULT_NIGHT: NightBands = { nightEnd: 6, nightStart: 21 };

export interface NightInput {
  day: Day;
  latitude: number | null;
  longitude: number | null;
  /** Hours east of UTC from the preferences; null uses the device's offset on that day. */
  timezoneOffset: number | null;
}

const HOUR = 3_600_000;

export function nightBands({ day, latitude, longitude, timezoneOffset }: NightInput): NightBands {
  if (latitude === null || longitude === null) return DEFAULT_NIGHT;
  if (Math.abs(latitude) > 90 || Math.abs(longitude) > 180) return DEFAULT_NIGHT;
  const { year, month, day: date } = dayParts(day);
  const utcMidnight = Date.UTC(year, month - 1, date);
  const offset = timezoneOffset ?? -new Date(year, month - 1, date, 12).getTimezoneOffset() / 60;
  const localMidnight = utcMidnight - offset * HOUR;
  // The solar day is taken from the instant given: local noon picks the day the user lives.
  const times = getTimes(new Date(localMidnight + 12 * HOUR), latitude, longitude);
  const toHour = (instant: Date | null): number | null => {
    if (instant === null || Number.isNaN(instant.getTime())) return null;
    const hours = (instant.getTime() - localMidnight) / HOUR;
    return hours >= 0 && hours <= 24 ? hours : null;
  };
  const nightEnd = toHour(times.dawn);
  const nightStart = toHour(times.dusk);
  if (nightEnd === null || nightStart === null || nightEnd >= nightStart) return DEFAULT_NIGHT;
  return { nightEnd, nightStart };
}
