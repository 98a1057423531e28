import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { localDayOf } from "../days.js";
import { Clock, instantOf, localText, type LocalTime } from "./clock.js";

const textOf = (local: LocalTime | null) => (local === null ? null : localText(local));

/** Local wall time of an instant in a zone, straight from the formatter. */
function zoneText(ms: number, zone: string): string {
  const parts = Object.fromEntries(
    new Intl.DateTimeFormat("en-US", {
      timeZone: zone,
      hourCycle: "h23",
      year: "numeric",
      month: "2-digit",
      day: "2-digit",
      hour: "2-digit",
      minute: "2-digit",
      second: "2-digit",
    })
      .formatToParts(ms)
      .map((part) => [part.type, part.value]),
  );
  const year = String(parts.year).padStart(4, "0");
  return `${year}-${parts.month}-${parts.day}T${parts.hour}:${parts.minute}:${parts.second}`;
}

describe("timestamps", () => {
  it.each([
    ["2026-03-11T10:00:00Z", Date.UTC(2026, 2, 11, 10)],
    ["2026-03-11T10:00:00", Date.UTC(2026, 2, 11, 10)],
    ["2026-03-11T10:00:00.250", Date.UTC(2026, 2, 11, 10, 0, 0, 250)],
    ["2026-03-11T10:00:00+02:00", Date.UTC(2026, 2, 11, 8)],
    ["2026-03-11T10:00:00-0330", Date.UTC(2026, 2, 11, 13, 30)],
    ["2026-03-11", Date.UTC(2026, 2, 11)],
    ["not a time", null],
    [20260311, null],
    [null, null],
  ])("%s", (value, ms) => {
    expect(instantOf(value)).toBe(ms);
  });
});

describe("local time of an instant", () => {
  // Zones with daylight-saving changes at midnight, half-hour changes and quarter-hour offsets.
  const zones = [
    "America/Santiago",
    "Europe/Prague",
    "America/Los_Angeles",
    "Australia/Lord_Howe",
    "Pacific/Chatham",
    "Asia/Kathmandu",
    "UTC",
  ];
  const instants = fc.integer({ min: Date.UTC(2000, 0, 1), max: Date.UTC(2040, 0, 1) });

  it("matches the zone's own calendar, daylight-saving changes included", () => {
    for (const zone of zones) {
      const clock = new Clock(zone, 5);
      fc.assert(
        fc.property(instants, (ms) => {
          expect(textOf(clock.local(ms))).toBe(zoneText(ms, zone));
        }),
        { numRuns: 300 },
      );
    }
  });

  it("is right on both sides of a change at local midnight", () => {
    const clock = new Clock("America/Santiago", null);
    // Clocks went from 24:00 to 01:00 on 2026-09-06 (−04 to −03).
    const before = Date.UTC(2026, 8, 6, 3, 59);
    expect(textOf(clock.local(before))).toBe("2026-09-05T23:59:00");
    expect(textOf(clock.local(before + 60_000))).toBe("2026-09-06T01:00:00");
  });

  it.each([
    ["a fixed offset", null, 5.75, "2026-03-11T05:45:00", 5],
    ["a negative offset", "", -9.5, "2026-03-10T14:30:00", 14],
    ["an unknown zone name falls to the offset", "Mars/Olympus", 2, "2026-03-11T02:00:00", 2],
  ])("%s", (_, name, offset, text, hour) => {
    const local = new Clock(name, offset).local(Date.UTC(2026, 2, 11));
    expect(textOf(local)).toBe(text);
    expect(local?.hour).toBe(hour);
  });

  it.each([
    ["no preference", undefined, undefined],
    ["an offset that is not a number", null, "3"],
    ["an offset beyond a day", null, 30],
    ["an infinite offset", null, Number.POSITIVE_INFINITY],
  ])("%s means the device's zone", (_, name, offset) => {
    const clock = new Clock(name, offset);
    for (const ms of [
      Date.UTC(2026, 2, 11, 3),
      Date.UTC(2026, 8, 6, 3, 30),
      Date.UTC(2026, 3, 5, 2),
    ]) {
      expect(clock.local(ms)?.day).toBe(localDayOf(new Date(ms)));
      expect(clock.local(ms)?.hour).toBe(new Date(ms).getHours());
    }
  });
});
