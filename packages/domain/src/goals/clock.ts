// Local dates and times of instants for the evaluator. The zone is, in this order, the user's
// IANA zone name, a fixed offset in hours from UTC, or the device's zone. Instants become local
// calendar parts by adding the zone's offset at that instant and reading the result as UTC.

import { dayFromNumber, parseDay, parseTimestamp, type Day } from "../days.js";

const MS_PER_MINUTE = 60_000;
const MS_PER_DAY = 86_400_000;
/** Offsets beyond a day are not time zones; such a preference is ignored. */
const MAX_OFFSET_HOURS = 24;

export interface LocalTime {
  /** The instant, milliseconds since the epoch. */
  ms: number;
  day: Day;
  /** 0–23 */
  hour: number;
  /** `yyyy-MM-ddTHH:mm:ss`, comparable as text. */
  text: string;
}

/** Milliseconds of a timestamp: no zone designator means UTC, a bare day is midnight UTC. */
export function instantOf(value: unknown): number | null {
  const day = parseDay(value);
  if (day !== null) return Date.UTC(+day.slice(0, 4), +day.slice(5, 7) - 1, +day.slice(8, 10));
  return parseTimestamp(value);
}

const pad2 = (n: number) => (n < 10 ? `0${n}` : String(n));

export class Clock {
  private readonly offsetAt: (ms: number) => number;
  /** Zone offsets (minutes) at the start and end of each UTC day looked up, by day number. */
  private readonly dayOffsets = new Map<number, number | null>();

  constructor(timezoneName: unknown, timezoneOffset: unknown) {
    const format = zoneFormat(timezoneName);
    if (format) {
      this.offsetAt = (ms) => this.zoneOffset(format, ms);
    } else if (
      typeof timezoneOffset === "number" &&
      Number.isFinite(timezoneOffset) &&
      Math.abs(timezoneOffset) <= MAX_OFFSET_HOURS
    ) {
      const minutes = timezoneOffset * 60;
      this.offsetAt = () => minutes;
    } else {
      this.offsetAt = (ms) => -new Date(ms).getTimezoneOffset();
    }
  }

  /** Local parts of an instant, or null for one outside the calendar. */
  local(ms: number): LocalTime | null {
    const shifted = ms + this.offsetAt(ms) * MS_PER_MINUTE;
    if (!Number.isFinite(shifted) || Math.abs(shifted) > 8.64e15) return null;
    const dayNo = Math.floor(shifted / MS_PER_DAY);
    const inDay = Math.floor((shifted - dayNo * MS_PER_DAY) / 1000);
    const hour = Math.floor(inDay / 3600);
    const day = dayFromNumber(dayNo);
    const text = `${day}T${pad2(hour)}:${pad2(Math.floor(inDay / 60) % 60)}:${pad2(inDay % 60)}`;
    return { ms, day, hour, text };
  }

  /** The local day of a timestamp (see `instantOf`). */
  dayOf(value: unknown): Day | null {
    const ms = instantOf(value);
    return ms === null ? null : (this.local(ms)?.day ?? null);
  }

  /**
   * The named zone's offset at an instant. A zone changes its offset at most a few times a year,
   * so when the offsets at both ends of the UTC day agree that offset holds all day; only days
   * with a change ask the formatter for the instant itself.
   */
  private zoneOffset(format: Intl.DateTimeFormat, ms: number): number {
    const dayNo = Math.floor(ms / MS_PER_DAY);
    let offset = this.dayOffsets.get(dayNo);
    if (offset === undefined) {
      const start = formatOffset(format, dayNo * MS_PER_DAY);
      const end = formatOffset(format, (dayNo + 1) * MS_PER_DAY);
      offset = start === end ? start : null;
      this.dayOffsets.set(dayNo, offset);
    }
    return offset ?? formatOffset(format, ms);
  }
}

/** Minutes the zone of `format` is ahead of UTC at an instant. */
function formatOffset(format: Intl.DateTimeFormat, ms: number): number {
  const parts: Record<string, number> = {};
  for (const part of format.formatToParts(ms)) {
    if (part.type !== "literal") parts[part.type] = Number(part.value);
  }
  const asUtc = Date.UTC(
    parts.year ?? 1970,
    (parts.month ?? 1) - 1,
    parts.day ?? 1,
    (parts.hour ?? 0) % 24,
    parts.minute ?? 0,
    parts.second ?? 0,
  );
  const whole = ms - (((ms % 1000) + 1000) % 1000);
  return Math.round((asUtc - whole) / MS_PER_MINUTE);
}

const formats = new Map<string, Intl.DateTimeFormat | null>();

/** A formatter of calendar parts in the named zone; null for a blank or unknown name. */
function zoneFormat(name: unknown): Intl.DateTimeFormat | null {
  if (typeof name !== "string" || name.trim() === "") return null;
  const zone = name.trim();
  let format = formats.get(zone);
  if (format === undefined) {
    try {
      format = new Intl.DateTimeFormat("en-US", {
        timeZone: zone,
        hourCycle: "h23",
        year: "numeric",
        month: "numeric",
        day: "numeric",
        hour: "numeric",
        minute: "numeric",
        second: "numeric",
      });
    } catch {
      format = null; // an unknown zone name: the offset or the device's zone decides
    }
    formats.set(zone, format);
  }
  return format;
}
