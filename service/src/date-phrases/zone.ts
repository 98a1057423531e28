// Wall clocks of IANA time zones through the runtime's own time-zone data (Intl), so the answer
// never depends on the time zone the service itself runs in.

import { dayFromParts, dayParts, type Day } from "@quorvel/domain";

export interface WallClock {
  day: Day;
  hour: number;
  minute: number;
  second: number;
}

const formatters = new Map<string, Intl.DateTimeFormat>();

function formatter(timeZone: string): Intl.DateTimeFormat {
  let format = formatters.get(timeZone);
  if (!format) {
    format = new Intl.DateTimeFormat("en-US", {
      timeZone,
      hourCycle: "h23",
      year: "numeric",
      month: "numeric",
      day: "numeric",
      hour: "numeric",
      minute: "numeric",
      second: "numeric",
    });
    formatters.set(timeZone, format);
  }
  return format;
}

/** Whether the runtime knows the time zone. */
export function isKnownTimeZone(timeZone: string): boolean {
  try {
    formatter(timeZone);
    return true;
  } catch {
    return false;
  }
}

export function wallClock(instant: number, timeZone: string): WallClock {
  const parts: Record<string, number> = {};
  for (const part of formatter(timeZone).formatToParts(new Date(instant))) {
    if (part.type !== "literal") parts[part.type] = Number(part.value);
  }
  return {
    day: dayFromParts(parts.year ?? 1970, parts.month ?? 1, parts.day ?? 1),
    hour: parts.hour ?? 0,
    minute: parts.minute ?? 0,
    second: parts.second ?? 0,
  };
}

/** Milliseconds since the epoch of a wall-clock reading taken as if it were UTC. */
function asUtc(clock: WallClock): number {
  const { year, month, day } = dayParts(clock.day);
  const date = new Date(0);
  // setUTCFullYear, unlike Date.UTC, takes years below 100 literally.
  date.setUTCFullYear(year, month - 1, day);
  date.setUTCHours(clock.hour, clock.minute, clock.second, 0);
  return date.getTime();
}

/** Minutes east of UTC at an instant. */
export function offsetAt(instant: number, timeZone: string): number {
  const rounded = Math.floor(instant / 1000) * 1000;
  return Math.round((asUtc(wallClock(rounded, timeZone)) - rounded) / 60_000);
}

/** Minutes east of UTC when the zone's clocks show `clock` (for a reading skipped by a
 * daylight-saving change, the offset in force just after it). */
export function offsetOfWallClock(clock: WallClock, timeZone: string): number {
  const local = asUtc(clock);
  const first = offsetAt(local, timeZone);
  return offsetAt(local - first * 60_000, timeZone);
}
