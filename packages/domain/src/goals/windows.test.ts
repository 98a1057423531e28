import { describe, expect, it } from "vitest";
import { periodWindow } from "./windows.js";

describe("period windows (first and last day inclusive)", () => {
  it.each([
    // day: today and the n−1 days before
    ["day", 1, "2026-03-11", "monday", "2026-03-11", "2026-03-11"],
    ["day", 3, "2026-03-01", "monday", "2026-02-27", "2026-03-01"],
    // week: Monday or Sunday start, a Wednesday and a Sunday
    ["week", 1, "2026-03-11", "monday", "2026-03-09", "2026-03-15"],
    ["week", 1, "2026-03-11", "sunday", "2026-03-08", "2026-03-14"],
    ["week", 1, "2026-03-15", "monday", "2026-03-09", "2026-03-15"],
    ["week", 1, "2026-03-15", "sunday", "2026-03-15", "2026-03-21"],
    ["week", 2, "2026-03-11", "sunday", "2026-03-01", "2026-03-14"],
    ["week", 2, "2026-03-11", "monday", "2026-03-02", "2026-03-15"],
    ["week", 1, "2025-12-31", "monday", "2025-12-29", "2026-01-04"],
    // month: from the first of the month n−1 back to the current month's last day
    ["month", 1, "2028-02-10", "monday", "2028-02-01", "2028-02-29"],
    ["month", 3, "2026-02-14", "monday", "2025-12-01", "2026-02-28"],
    ["month", 3, "2024-02-29", "monday", "2023-12-01", "2024-02-29"],
    ["month", 2, "2026-03-31", "monday", "2026-02-01", "2026-03-31"],
    ["month", 1, "2026-04-30", "monday", "2026-04-01", "2026-04-30"],
    ["month", 13, "2026-01-15", "monday", "2025-01-01", "2026-01-31"],
    // year: the calendar year, whatever the interval; any other period is a year too
    ["year", 1, "2026-03-11", "monday", "2026-01-01", "2026-12-31"],
    ["year", 5, "2026-12-31", "sunday", "2026-01-01", "2026-12-31"],
    ["decade", 2, "2026-03-11", "monday", "2026-01-01", "2026-12-31"],
    // intervals below 1 or not numbers are 1
    ["day", 0, "2026-03-11", "monday", "2026-03-11", "2026-03-11"],
    ["week", -3, "2026-03-11", "monday", "2026-03-09", "2026-03-15"],
    ["month", Number.NaN, "2026-03-11", "monday", "2026-03-01", "2026-03-31"],
  ] as const)("%s × %s on %s (%s start)", (period, interval, today, weekStart, start, end) => {
    expect(periodWindow(period, interval, today, weekStart)).toEqual({ start, end });
  });

  it("caps a huge interval instead of leaving the calendar", () => {
    const window = periodWindow("month", 1e12, "2026-03-11", "monday");
    expect(window.start).toMatch(/^\d{4}-\d\d-01$/);
    expect(window.end).toBe("2026-03-31");
  });
});
