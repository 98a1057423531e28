import { describe, expect, it } from "vitest";
import {
  afterLogSubmit,
  afterTodoSubmit,
  afterTyping,
  initialOptions,
  movedDay,
  toggledMode,
  withMode,
  type LineOptions,
} from "./line-state";

const TODAY = "2026-06-03";
const busy: LineOptions = {
  mode: "log",
  privacy: "public",
  icon: "star",
  estimate: "45",
  dueDate: "2026-06-05",
  logDate: "2026-06-01",
  logTime: "07:30",
  timeSpent: "30",
};
const freshTodo = { mode: "todo", privacy: "normal", estimate: "", dueDate: null };

describe("typing resets the line's options", () => {
  it.each([
    ["emptying the line", "run", "", true],
    ["emptying to blanks", "run", "   ", true],
    ["starting to type", "", "r", true],
    ["typing on", "ru", "run", false],
    ["deleting a letter", "run", "ru", false],
  ])("%s (%j → %j) resets: %j", (_name, before, after, resets) => {
    const next = afterTyping(before, after, busy);
    if (resets) expect(next).toEqual({ ...busy, ...freshTodo });
    else expect(next).toBe(busy);
  });

  it("keeps the icon and the Log options when it resets", () => {
    const next = afterTyping("run", "", busy);
    expect(next).toMatchObject({ icon: "star", logDate: "2026-06-01", logTime: "07:30" });
  });
});

describe("mode switching", () => {
  it("to Log starts today with no time and no time spent", () => {
    const todo = { ...busy, mode: "todo" as const };
    expect(withMode(todo, "log", TODAY)).toMatchObject({
      mode: "log",
      logDate: TODAY,
      logTime: "",
      timeSpent: "",
      estimate: "45",
    });
  });

  it("choosing the mode already shown changes nothing", () => {
    expect(withMode(busy, "log", TODAY)).toBe(busy);
  });

  it.each([
    ["text", "ran 5k", "todo", "log"],
    ["text", "ran 5k", "log", "todo"],
    ["an empty line", "  ", "todo", "todo"],
    ["a command", "/search:x", "todo", "todo"],
    ["a command after blanks", "  /filter:a", "log", "log"],
  ] as const)("the shortcut on %s (%j) turns %s into %s", (_name, text, from, to) => {
    expect(toggledMode(text, { ...initialOptions(TODAY), mode: from }, TODAY).mode).toBe(to);
  });
});

describe("after submitting", () => {
  it("a task clears icon, mode, privacy and the To do options", () => {
    expect(afterTodoSubmit(busy)).toEqual({ ...busy, ...freshTodo, icon: null });
  });

  it("a log item starts the next one today at the current time without time spent", () => {
    const next = afterLogSubmit(busy, TODAY, new Date(2026, 5, 3, 14, 5));
    expect(next).toMatchObject({ mode: "log", logDate: TODAY, logTime: "14:05", timeSpent: "" });
  });
});

describe("moving a day", () => {
  it.each([
    ["2026-06-03", -1, null, "2026-06-02"],
    ["2026-06-30", 1, null, "2026-07-01"],
    ["2026-06-03", 1, TODAY, TODAY],
    ["2026-06-02", 1, TODAY, TODAY],
    ["2026-03-01", -1, TODAY, "2026-02-28"],
  ])("%s by %i (latest %s) is %s", (day, delta, latest, moved) => {
    expect(movedDay(day, delta, latest)).toBe(moved);
  });
});
