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
  /** Whole seconds since local midnight. */
  second: number;
}

/** `yyyy-MM-ddTHH:mm:ss` of a local time, comparable as text. */
export function localText({ day, second }: LocalTime): string {
  const hour = Math.floor(second / 3600);
  return `${day}T${pad2(hour)}:${pad2(Math.floor(second / 60) % 60)}:${pad2(second % 60)}`;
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
  /** Day texts by day number: records share a few hundred days. */
  private readonly days = new Map<number, Day>();

  constructor(timezoneName: unknown, timezoneOffset: unknown) {
    const zone = namedZone(timezoneName);
    if (zone) {
      this.offsetAt = (ms) => zoneOffset(zone, ms);
    } else if (
      typeof timezoneOffset === "number" &&
      Number.isFinite(timezoneOffset) &&
      Math.abs(timezoneOffset) <= MAX_OFFSET_HOURS
    ) {
      const minutes = timezoneOffset * 60;
      this.offsetAt = () => minutes;
    } else {
      const deviceDays = new Map<number, number | null>();
      this.offsetAt = (ms) => dayOffset(deviceDays, deviceOffset, ms);
    }
  }

  /** Local parts of an instant, or null for one outside the calendar. */
  local(ms: number): LocalTime | null {
    const shifted = ms + this.offsetAt(ms) * MS_PER_MINUTE;
    if (!Number.isFinite(shifted) || Math.abs(shifted) > 8.64e15) return null;
    const dayNo = Math.floor(shifted / MS_PER_DAY);
    const second = Math.floor((shifted - dayNo * MS_PER_DAY) / 1000);
    let day = this.days.get(dayNo);
    if (day === undefined) {
      day = dayFromNumber(dayNo);
      this.days.set(dayNo, day);
    }
    return { ms, day, hour: Math.floor(second / 3600), second };
  }

  /** The local day of a timestamp (see `instantOf`). */
  dayOf(value: unknown): Day | null {
    const ms = instantOf(value);
    return ms === null ? null : (this.local(ms)?.day ?? null);
  }
}

/**
 * The named zone's offset at an instant. A zone changes its offset at most a few times a year,
 * so when the offsets at both ends of the UTC day agree that offset holds all day; only days
 * with a change ask the formatter for the instant itself. Offsets found are kept per zone.
 */
function zoneOffset(zone: NamedZone, ms: number): number {
  return dayOffset(zone.dayOffsets, zone.offsetAt, ms);
}

/** The offset at `ms` through a cache of whole UTC days without a change (see `zoneOffset`). */
function dayOffset(
  days: Map<number, number | null>,
  offsetAt: (ms: number) => number,
  ms: number,
): number {
  const dayNo = Math.floor(ms / MS_PER_DAY);
  let offset = days.get(dayNo);
  if (offset === undefined) {
    const start = offsetAt(dayNo * MS_PER_DAY);
    offset = start === offsetAt((dayNo + 1) * MS_PER_DAY) ? start : null;
    days.set(dayNo, offset);
  }
  return offset ?? offsetAt(ms);
}

const deviceOffset = (ms: number) => -new Date(ms).getTimezoneOffset();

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

interface NamedZone {
  /** Minutes ahead of UTC at an instant, asked of the formatter. */
  offsetAt: (ms: number) => number;
  /** Offsets (minutes) of whole UTC days by day number; null for a day with a change. */
  dayOffsets: Map<number, number | null>;
}

/** Zones by name, kept for the process: a zone's rules do not change while it runs. */
const zones = new Map<string, NamedZone | null>();
const MAX_ZONES = 64;

/** A named zone; null for a blank or unknown name. */
function namedZone(name: unknown): NamedZone | null {
  if (typeof name !== "string" || name.trim() === "") return null;
  const key = name.trim();
  let zone = zones.get(key);
  if (zone === undefined) {
    try {
      const format = new Intl.DateTimeFormat("en-US", {
        timeZone: key,
        hourCycle: "h23",
        year: "numeric",
        month: "numeric",
        day: "numeric",
        hour: "numeric",
        minute: "numeric",
        second: "numeric",
      });
      zone = { offsetAt: (ms) => formatOffset(format, ms), dayOffsets: new Map() };
    } catch {
      zone = null; // an unknown zone name: the offset or the device's zone decides
    }
    // A service evaluating for many users meets many names; the cache stays small.
    if (zones.size >= MAX_ZONES) zones.clear();
    zones.set(key, zone);
  }
  return zone;
}
