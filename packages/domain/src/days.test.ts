// Runs under several device time zones (scripts/test sets TZ): a day change must stay a day change
// across daylight-saving changes, including one at local midnight, and across leap days.

import { describe, expect, it } from "vitest";
import {
  addDays,
  addMonths,
  addYears,
  daysBetween,
  localDayOf,
  localDayOfTimestamp,
  localMidnight,
  monthsBetween,
  parseDay,
  parseTimestamp,
  weekdayOf,
} from "./days.js";

describe("calendar days", () => {
  it.each([
    ["2024-02-28", 1, "2024-02-29"],
    ["2024-02-29", 1, "2024-03-01"],
    ["2023-02-28", 1, "2023-03-01"],
    ["2022-09-10", 1, "2022-09-11"], // Santiago skipped this midnight
    ["2022-09-11", -1, "2022-09-10"],
    ["2026-03-28", 2, "2026-03-30"], // Prague moves on in the night of the 29th
    ["2026-11-01", 7, "2026-11-08"], // Los Angeles falls back on the 1st
    ["2025-12-31", 1, "2026-01-01"],
    ["2026-01-01", -366, "2024-12-31"],
  ])("%s plus %i days is %s", (day, n, expected) => {
    expect(addDays(day, n)).toBe(expected);
    expect(daysBetween(day, expected)).toBe(n);
  });

  it.each([
    ["2024-01-31", 1, "2024-02-29"],
    ["2023-01-31", 1, "2023-02-28"],
    ["2024-03-31", -1, "2024-02-29"],
    ["2024-02-29", 12, "2025-02-28"],
    ["2025-11-30", 3, "2026-02-28"],
    ["2025-01-15", -13, "2023-12-15"],
  ])("%s plus %i months is %s", (day, n, expected) => {
    expect(addMonths(day, n)).toBe(expected);
  });

  it("counts years and calendar months", () => {
    expect(addYears("2024-02-29", 4)).toBe("2028-02-29");
    expect(addYears("2024-02-29", 1)).toBe("2025-02-28");
    expect(monthsBetween("2026-01-31", "2026-02-01")).toBe(1);
    expect(monthsBetween("2026-03-01", "2025-12-31")).toBe(-3);
  });

  it.each([
    ["1970-01-01", 4],
    ["2024-02-29", 4],
    ["2022-09-11", 0],
    ["2026-12-14", 1],
    ["1969-12-31", 3],
  ])("%s falls on weekday %i", (day, weekday) => {
    expect(weekdayOf(day)).toBe(weekday);
  });

  it.each([
    "2023-02-29",
    "2026-13-01",
    "2026-00-10",
    "2026-04-31",
    "2026-1-5",
    "2026-01-05T10:00:00Z",
    " 2026-01-05",
    "",
    null,
    undefined,
    20260105,
    {},
  ])("%j is not a day", (value) => {
    expect(parseDay(value)).toBeNull();
  });
});

describe("instants and local days", () => {
  it("takes local midnight as the first instant of the day, also where midnight is skipped", () => {
    for (const day of ["2022-09-11", "2026-03-29", "2026-11-01", "2024-02-29", "2026-12-14"]) {
      const midnight = localMidnight(day);
      expect(localDayOf(midnight)).toBe(day);
      expect(localDayOf(new Date(midnight.getTime() - 1))).toBe(addDays(day, -1));
    }
  });

  it("walks every day of two years by local midnights without skipping or repeating one", () => {
    let day = "2022-01-01";
    for (let i = 0; i < 800; i += 1) {
      const next = addDays(day, 1);
      const hours = (localMidnight(next).getTime() - localMidnight(day).getTime()) / 3_600_000;
      expect(hours).toBeGreaterThanOrEqual(23);
      expect(hours).toBeLessThanOrEqual(25);
      expect(localDayOf(new Date(localMidnight(day).getTime() + 12 * 3_600_000))).toBe(day);
      day = next;
    }
  });

  it("reads timestamps without a zone as UTC and rejects what does not parse", () => {
    expect(parseTimestamp("2026-12-14T10:00:00")).toBe(Date.UTC(2026, 11, 14, 10));
    expect(parseTimestamp("2026-12-14T10:00:00+01:00")).toBe(Date.UTC(2026, 11, 14, 9));
    expect(parseTimestamp("2026-12-14T10:00:00.000Z")).toBe(Date.UTC(2026, 11, 14, 10));
    expect(parseTimestamp("yesterday")).toBeNull();
    expect(parseTimestamp(42)).toBeNull();
    expect(localDayOfTimestamp("not a time")).toBeNull();
    const noon = new Date(2026, 11, 14, 12).toISOString();
    expect(localDayOfTimestamp(noon)).toBe("2026-12-14");
  });
});
