import { describe, expect, it } from "vitest";
import { TODAY, ZONE_SETTINGS, evaluate, goal, tags, task } from "../../test/goal-fixtures.js";
import { addDays } from "../days.js";
import { formatMessage } from "../recurrence/describe.js";
import { formatNextHint, hintFor } from "./hints.js";

const day = (offset: number) => addDays(TODAY, offset);
const run = [{ field: "hashtags", operator: "contains_any", value: ["run"] }];
const runs = (fields: Record<string, unknown>) => task({ hashtags: tags("run"), ...fields });

describe("a hint from a title and a day (today is a Wednesday)", () => {
  it.each([
    [null, { kind: "title_only", title: "Run" }],
    [day(-2), { kind: "relative", title: "Run", delta: -2 }],
    [day(0), { kind: "relative", title: "Run", delta: 0 }],
    [day(1), { kind: "relative", title: "Run", delta: 1 }],
    [day(2), { kind: "weekday", title: "Run", weekday: 4 }],
    [day(5), { kind: "weekday", title: "Run", weekday: 0 }],
    [day(7), { kind: "weekday", title: "Run", weekday: 2 }],
    [day(8), { kind: "date", title: "Run", year: 2026, month: 3, day: 19 }],
  ])("%s", (d, hint) => {
    expect(hintFor("  Run ", d, TODAY)).toEqual(hint);
  });

  it("an empty title gives no hint", () => {
    expect(hintFor("   ", day(1), TODAY)).toBeNull();
    expect(hintFor(undefined, null, TODAY)).toBeNull();
  });
});

describe.each(ZONE_SETTINGS)("next hints, $name", (s) => {
  const habit = goal({
    conditions: [{ type: "items_finished", period_type: "week", target_count: 3, filters: run }],
  });
  const hintOf = (g: unknown, tasks: unknown[]) =>
    evaluate([g], { setting: s, tasks })[0]?.next_hint;

  it("habit: the matching open item of this week with the earliest day from today", () => {
    const tasks = [
      runs({ title: "Long run", due_date: day(3) }),
      runs({ title: "Yesterday's run", due_date: day(-1) }),
      runs({
        title: "Interval run",
        recurrence: { type: "daily" },
        next_occurrence_date: day(1),
        due_date: day(-5),
      }),
      runs({ title: "Next week", due_date: day(6) }),
      runs({ title: "Instance", due_date: day(0), is_recurring_instance: true }),
      runs({ title: "Done", due_date: day(0), is_completed: true }),
      runs({
        title: "Done this week",
        recurrence: { type: "daily", last_occurrence_date: day(-1) },
        next_occurrence_date: day(0),
      }),
      task({ title: "Not a run", due_date: day(0) }),
    ];
    expect(hintOf(habit, tasks)).toEqual({ kind: "relative", title: "Interval run", delta: 1 });
  });

  it("habit: items without a day from today on give no hint", () => {
    expect(hintOf(habit, [runs({ title: "Someday run" }), runs({ due_date: day(-1) })])).toBeNull();
  });

  it("time-bound: the first matching item due by the goal's end", () => {
    const timeBound = goal({
      goal_type: "ending",
      end_date: day(20),
      conditions: habit.conditions,
    });
    const tasks = [
      runs({ title: "No date" }),
      runs({ title: "After the end", due_date: day(21) }),
      runs({ title: "Race prep", due_date: day(12) }),
      runs({ title: "Tempo", due_date: day(5) }),
    ];
    expect(hintOf(timeBound, tasks)).toEqual({ kind: "weekday", title: "Tempo", weekday: 0 });
    expect(hintOf(timeBound, [tasks[0], tasks[1]])).toEqual({
      kind: "title_only",
      title: "No date",
    });
  });

  it("skill: the newest matching item, without a day", () => {
    const skill = goal({
      conditions: [
        { type: "items_finished", period_type: "month", target_count: 30, filters: run },
      ],
    });
    const tasks = [
      runs({ title: "Old", due_date: day(0), created_at: s.at(day(-10)) }),
      runs({ title: "Newest", due_date: day(3), created_at: s.at(day(-1)) }),
      runs({ title: "Middle", created_at: s.at(day(-5)) }),
    ];
    expect(hintOf(skill, tasks)).toEqual({ kind: "title_only", title: "Newest" });
  });

  it("plain and countdown goals get no hint", () => {
    const tasks = [runs({ title: "Run", due_date: day(0) })];
    const plain = goal({ conditions: [...habit.conditions, ...habit.conditions] });
    const countdown = goal({ goal_type: "ending", end_date: day(3), conditions: [] });
    expect(hintOf(plain, tasks)).toBeNull();
    expect(hintOf(countdown, tasks)).toBeNull();
  });
});

describe("the hint line", () => {
  const line = (next_hint: unknown, locale?: string) => {
    const message = formatNextHint({ next_hint }, locale);
    return message === null ? null : formatMessage(message);
  };

  it.each([
    ["  Stretch  ", "Stretch"],
    ["   ", null],
    [null, null],
    [{ kind: "title_only", title: " Run " }, "Run"],
    [{ kind: "relative", title: "Run", delta: 0 }, "Run · today"],
    [{ kind: "relative", title: "Run", delta: 1 }, "Run · tomorrow"],
    [{ kind: "relative", title: "Run", delta: -3 }, "Run"],
    [{ kind: "weekday", title: "Run", weekday: 4 }, "Run · Fri"],
    [{ kind: "date", title: "Run", year: 2026, month: 3, day: 21 }, "Run · Mar 21"],
    // malformed hints show the title
    [{ kind: "weekday", title: "Run", weekday: 9 }, "Run"],
    [{ kind: "date", title: "Run", year: 2026, month: 2, day: 30 }, "Run"],
    [{ kind: "soon", title: "Run" }, "Run"],
    [{ kind: "relative", title: "" }, null],
    [{ kind: "relative", delta: 0 }, null],
  ])("%j → %s", (hint, text) => {
    expect(line(hint)).toBe(text);
  });

  it("names days in the given locale, in English for an unknown one", () => {
    expect(line({ kind: "weekday", title: "Běh", weekday: 2 }, "cs")).toBe("Běh · st");
    expect(line({ kind: "date", title: "Běh", year: 2026, month: 3, day: 21 }, "cs")).toBe(
      "Běh · 21. 3.",
    );
    expect(line({ kind: "weekday", title: "Run", weekday: 0 }, "not a locale!")).toBe("Run · Mon");
  });

  it("gives today and tomorrow as messages the client translates", () => {
    const message = formatNextHint({ next_hint: { kind: "relative", title: "Run", delta: 1 } });
    expect(message?.values?.when).toEqual({ key: "goals.tomorrow", defaultValue: "tomorrow" });
  });
});
