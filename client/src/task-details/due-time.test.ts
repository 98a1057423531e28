import { describe, expect, it } from "vitest";
import { parseDueTime } from "./due-time";

describe("the due time as typed", () => {
  it.each([
    ["09:30", "09:30:00"],
    ["9:05", "09:05:00"],
    [" 23:59 ", "23:59:00"],
    ["00:00:15", "00:00:15"],
    ["", null],
  ])("%j is stored as %j", (typed, stored) => {
    expect(parseDueTime(typed)).toEqual({ ok: true, time: stored });
  });

  it.each(["25:99", "24:00", "12:60", "7", "noon", "12:5", "12:30:60"])(
    "%j is refused",
    (typed) => {
      expect(parseDueTime(typed)).toEqual({ ok: false });
    },
  );
});
