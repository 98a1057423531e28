// The pin rules on day T: what a task's pin means, which pin actions it offers and what each sends.
// Creation times are built from local midnights, so the tables hold in every test time zone.

import { describe, expect, it } from "vitest";
import { day, localTime, task } from "../../test/task-fixtures.js";
import { pinActions, pinFacts, type PinAction } from "./pins.js";
import type { TaskRecord } from "./task.js";

const T = "2026-03-11"; // a Wednesday
const daily = { type: "daily", interval: 1, start_date: "2026-01-01" };
const mondays = { type: "weekly", interval: 1, start_date: "2026-01-05", weekly_days: [1] };
const old = { created_at: localTime(day(T, -20), 10) };
const createdToday = { created_at: localTime(T, 0.5) };

const offered = (fields: TaskRecord) => {
  const actions = pinActions(pinFacts(task(fields), T), T);
  return actions.map(({ kind, patch, carriedHint }: PinAction) => ({ kind, patch, carriedHint }));
};

describe("pin facts", () => {
  it.each<[string, TaskRecord, Partial<ReturnType<typeof pinFacts>>]>([
    [
      "pinned today",
      { ...old, pinned_to_today_date: T },
      { pinnedToday: true, carriedForward: false, pinned: true, daysSincePin: null },
    ],
    [
      "pinned three days ago: carried forward",
      { ...old, pinned_to_today_date: day(T, -3) },
      { pinnedToday: false, carriedForward: true, pinned: true, daysSincePin: 3 },
    ],
    [
      "a pin for tomorrow is no pin yet",
      { ...old, pinned_to_today_date: day(T, 1) },
      { pinned: false, carriedForward: false },
    ],
    [
      "hidden and due today: neither due today nor pinned",
      { ...old, hide_from_agenda: true, due_date: T },
      { hidden: true, dueToday: false },
    ],
    [
      "hidden but pinned: not hidden",
      { ...old, hide_from_agenda: true, due_date: T, pinned_to_today_date: T },
      { hidden: false, dueToday: true },
    ],
    ["range ends today", { ...old, finish_between_end: T }, { rangeEndsToday: true }],
    ["a daily rule occurs today", { ...old, recurrence: daily }, { occursToday: true }],
    ["a Monday rule does not", { ...old, recurrence: mondays }, { occursToday: false }],
    ["undated and created today: new", createdToday, { newToday: true }],
    ["created at the end of yesterday", { created_at: localTime(T, -0.5) }, { newToday: false }],
    ["new but stale", { ...createdToday, is_stale: true }, { newToday: false }],
    ["new but someday", { ...createdToday, someday: true }, { newToday: false }],
    ["new but a subtask", { ...createdToday, parent_todo_id: 4 }, { newToday: false }],
    ["new but shared", { ...createdToday, sharer_display_name: "Ada" }, { newToday: false }],
    ["new but dated", { ...createdToday, due_date: day(T, 2) }, { newToday: false }],
    [
      "new but with a range start",
      { ...createdToday, finish_between_start: T },
      {
        newToday: false,
      },
    ],
    ["new but recurring", { ...createdToday, recurrence: mondays }, { newToday: false }],
  ])("%s", (_, fields, expected) => {
    expect(pinFacts(task(fields), T)).toMatchObject(expected);
  });
});

describe("the pin actions offered and their patches", () => {
  const pin = { kind: "pin", patch: { pinned_to_today_date: T }, carriedHint: undefined };
  const unpin = { kind: "unpin", patch: { pinned_to_today_date: null }, carriedHint: undefined };
  const hide = { kind: "hide", patch: { is_stale: true }, carriedHint: undefined };

  it.each<[string, TaskRecord, object[]]>([
    ["due tomorrow: pin", { ...old, due_date: day(T, 1) }, [pin]],
    ["undated, old: pin", old, [pin]],
    ["due today: nothing", { ...old, due_date: T }, []],
    ["hidden, due today: pin", { ...old, due_date: T, hide_from_agenda: true }, [pin]],
    ["range ends today: nothing", { ...old, finish_between_end: T }, []],
    ["occurs today: nothing", { ...old, recurrence: daily }, []],
    ["recurring, not today: pin", { ...old, recurrence: mondays }, [pin]],
    ["pinned today: unpin", { ...old, pinned_to_today_date: T }, [unpin]],
    ["new today: hide", createdToday, [hide]],
    ["new today, pinned too: unpin", { ...createdToday, pinned_to_today_date: T }, [unpin]],
    [
      "carried forward one day: unpin with 'since yesterday'",
      { ...old, pinned_to_today_date: day(T, -1) },
      [
        {
          ...unpin,
          carriedHint: { key: "tasks.pins.sinceYesterday", defaultValue: "since yesterday" },
        },
      ],
    ],
    [
      "carried forward three days: unpin with count 3",
      { ...old, pinned_to_today_date: day(T, -3), due_date: day(T, -5) },
      [
        {
          ...unpin,
          carriedHint: {
            key: "tasks.pins.daysAgo",
            defaultValue: "{{n}} days ago",
            params: { n: 3 },
          },
        },
      ],
    ],
  ])("%s", (_, fields, expected) => {
    expect(offered(fields)).toEqual(expected);
  });

  it("counts the days of a carried pin across a month end by the calendar", () => {
    const facts = pinFacts(task({ ...old, pinned_to_today_date: "2026-02-27" }), "2026-03-02");
    expect(facts.daysSincePin).toBe(3);
  });
});
