import { describe, expect, it } from "vitest";
import { pressLogTime, typedLogTime, type LogTimeField } from "./log-time-buttons";
import { stepMinutes } from "../tasks/line/steppers";

const at = (hours: number, minutes: number) => new Date(2026, 2, 10, hours, minutes, 40);

/** The texts shown after each press, starting from the field as typed or opened. */
function presses(text: string, directions: (1 | -1)[], now = at(12, 0)): string[] {
  let field: LogTimeField = typedLogTime(text);
  return directions.map((direction) => {
    field = pressLogTime(field, direction, now);
    return field.text;
  });
}

describe("the time buttons", () => {
  it.each<[string, string, (1 | -1)[], Date, string[]]>([
    ["empty at 10:07: snap up, then a quarter more", "", [1, 1], at(10, 7), ["10:15", "10:30"]],
    ["empty at 10:07: snap down", "", [-1, -1], at(10, 7), ["10:00", "09:45"]],
    ["10:15 typed, decrease", "10:15", [-1], at(12, 0), ["10:00"]],
    ["10:15 typed, increase", "10:15", [1], at(12, 0), ["10:30"]],
    [
      "up and down again after the snap",
      "10:07",
      [1, -1, -1],
      at(12, 0),
      ["10:15", "10:00", "09:45"],
    ],
    ["wraps past midnight going up", "23:50", [1, 1], at(12, 0), ["00:00", "00:15"]],
    ["wraps past midnight going down", "00:00", [-1], at(12, 0), ["23:45"]],
    ["a time with seconds reads as its minutes", "08:07:30", [1], at(12, 0), ["08:15"]],
    ["an unreadable time counts as empty", "25:99", [1], at(10, 7), ["10:15"]],
  ])("%s", (_name, text, directions, now, expected) => {
    expect(presses(text, directions, now)).toEqual(expected);
  });

  it("typing restarts the rounding", () => {
    let field = pressLogTime(typedLogTime(""), 1, at(10, 7));
    field = pressLogTime(field, 1, at(10, 7));
    expect(field.text).toBe("10:30");
    field = pressLogTime(typedLogTime("10:31"), 1, at(10, 7));
    expect(field.text).toBe("10:45");
  });
});

describe("the time-spent buttons", () => {
  it.each([
    ["20", "15", "30"],
    ["15", "", "30"],
    ["0", "", "15"],
    ["", "", "15"],
    ["1", "", "15"],
    ["16", "15", "30"],
    ["30", "15", "45"],
    ["31", "30", "45"],
    ["abc", "", "15"],
  ])("%j: minus %j, plus %j", (text, down, up) => {
    expect([stepMinutes(text, -1), stepMinutes(text, 1)]).toEqual([down, up]);
  });
});
