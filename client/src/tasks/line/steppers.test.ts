import { describe, expect, it } from "vitest";
import { durationMinutes, formatMinutes, stepClock, stepMinutes } from "./steppers";

describe("minutes stepper (time estimate and time spent)", () => {
  it.each([
    // [typed, direction, next]
    ["20", -1, "15"],
    ["15", -1, ""],
    ["1", -1, ""],
    ["", -1, ""],
    ["16", -1, "15"],
    ["30", -1, "15"],
    ["31", -1, "30"],
    ["100", -1, "90"],
    ["", 1, "15"],
    ["0", 1, "15"],
    ["15", 1, "30"],
    ["14", 1, "15"],
    ["44", 1, "45"],
    ["45", 1, "60"],
    ["abc", 1, "15"],
    [" 20 ", -1, "15"],
  ] as const)("%j stepped %i gives %j", (typed, direction, next) => {
    expect(stepMinutes(typed, direction)).toBe(next);
  });
});

describe("duration_minutes", () => {
  it.each([
    ["45", 45],
    [" 90 ", 90],
    ["1", 1],
    ["0", null],
    ["", null],
    ["1.5", null],
    ["-5", null],
    ["12abc", null],
  ] as const)("%j gives %j", (typed, sent) => {
    expect(durationMinutes(typed)).toBe(sent);
  });
});

describe("minutes shown", () => {
  it.each([
    [15, "15 min"],
    [45, "45 min"],
    [59, "59 min"],
    [60, "1h"],
    [90, "1h 30m"],
    [135, "2h 15m"],
  ])("%i is %j", (minutes, shown) => {
    expect(formatMinutes(minutes)).toBe(shown);
  });
});

describe("Log time stepper", () => {
  const at = (hours: number, minutes: number) => new Date(2026, 5, 3, hours, minutes);
  it.each([
    // [shown, direction, now, next]
    ["", 1, at(10, 7), "10:15"],
    ["10:15", 1, at(10, 7), "10:30"],
    ["10:15", -1, at(18, 0), "10:00"],
    ["10:07", -1, at(18, 0), "10:00"],
    ["10:07", 1, at(18, 0), "10:15"],
    ["", -1, at(10, 7), "10:00"],
    ["", -1, at(10, 0), "09:45"],
    ["", -1, at(0, 0), "23:45"],
    ["23:50", 1, at(9, 0), "00:00"],
    ["23:45", 1, at(9, 0), "00:00"],
    ["00:00", -1, at(9, 0), "23:45"],
    ["00:05", -1, at(9, 0), "00:00"],
    ["9:05", 1, at(12, 0), "09:15"],
    ["25:00", 1, at(10, 7), "10:15"],
  ] as const)("%j stepped %i (now %s) gives %j", (shown, direction, now, next) => {
    expect(stepClock(shown, direction, now)).toBe(next);
  });

  it("a second press after the snap moves by a quarter hour", () => {
    const now = at(10, 7);
    const first = stepClock("", 1, now);
    expect([first, stepClock(first, 1, now)]).toEqual(["10:15", "10:30"]);
  });
});
