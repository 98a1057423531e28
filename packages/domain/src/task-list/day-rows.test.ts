// The rows of the home stream. "Today" comes from an instant through the local calendar, so the
// rows must move on exactly at local midnight, also where a daylight-saving change skips it
// (America/Santiago, 2022-09-11) and across a leap day.

import { describe, expect, it } from "vitest";
import { day, ids, task } from "../../test/task-fixtures.js";
import { localDayOf, localMidnight, type Day } from "../days.js";
import { assembleTodoLists } from "./assemble.js";
import { buildDayRows, pastDueRowView, type DayRow } from "./day-rows.js";
import { buildSections } from "./sections.js";
import type { TaskRecord } from "./task.js";

const rowsFor = (tasks: TaskRecord[], today: Day) =>
  buildDayRows(buildSections({ tasks, today }).sections, today);

const summary = (rows: DayRow<TaskRecord>[]) =>
  rows.map((row) => [
    row.key,
    row.label.kind === "text" ? row.label.defaultValue : `weekday of ${row.label.day}`,
    row.tasks.length,
  ]);

describe("day rows", () => {
  const D = "2026-03-11";

  it("past due, Today, then one row per later day of the coming week", () => {
    const rows = rowsFor(
      [
        task({ due_date: day(D, -1) }),
        task({ due_date: day(D, 3) }),
        task({ due_date: day(D, 1) }),
        task({ finish_between_start: D, finish_between_end: day(D, 3) }),
        task({ recurrence: { type: "weekly", weekly_days: [5], start_date: D } }), // no row
        task({ due_date: "2026-02-31", finish_between_end: day(D, 7) }), // bad due date: the range
        task({ due_date: day(D, 8) }), // beyond the horizon
        task({ hide_from_agenda: true, due_date: day(D, -2) }), // in Later, but in no row
        task({ hide_from_agenda: true, due_date: D }),
        task({ sharer_display_name: "Ann", due_date: day(D, 2) }), // shared tab only
      ],
      D,
    );
    expect(summary(rows)).toEqual([
      ["quorvel", "Quorvel", 1],
      ["today", "Today", 0],
      [day(D, 1), "Tomorrow", 1],
      [day(D, 3), `weekday of ${day(D, 3)}`, 2],
      [day(D, 7), `weekday of ${day(D, 7)}`, 1],
    ]);
    expect(rows.map((row) => row.day)).toEqual([null, D, day(D, 1), day(D, 3), day(D, 7)]);
  });

  it("keeps Today even when empty and leaves out an empty past-due row", () => {
    expect(summary(rowsFor([], D))).toEqual([["today", "Today", 0]]);
  });

  it("puts later tasks before recurring ones within a day", () => {
    const recurring = task({
      due_date: day(D, 2),
      recurrence: { type: "weekly", weekly_days: [0], start_date: D },
    });
    const plain = task({ due_date: day(D, 2) });
    const rows = rowsFor([recurring, plain], D);
    expect(rows.map((row) => [row.key, ids(row.tasks)])).toEqual([
      ["today", []],
      [day(D, 2), [plain.id, recurring.id]],
    ]);
  });
});

describe("the past-due row", () => {
  const four = ["a", "b", "c", "d"];
  it.each([
    [four, false, ["a", "b", "c"], "tasks.rows.showMore", { count: 1 }],
    [four, true, four, "tasks.rows.showLess", undefined],
    [["a", "b", "c"], false, ["a", "b", "c"], null, undefined],
    [["a", "b", "c"], true, ["a", "b", "c"], null, undefined],
    [[], false, [], null, undefined],
  ])("%j expanded=%s shows %j", (tasks, expanded, shown, toggle, params) => {
    const view = pastDueRowView(tasks, expanded);
    expect(view.tasks).toEqual(shown);
    expect(view.toggle?.key ?? null).toBe(toggle);
    expect(view.toggle?.params).toEqual(params);
  });

  it("writes the call to action with the count", () => {
    expect(pastDueRowView([1, 2, 3, 4, 5, 6], false).toggle).toEqual({
      key: "tasks.rows.showMore",
      defaultValue: "Show {{count}} more →",
      params: { count: 3 },
    });
  });
});

describe("today and tomorrow from the clock", () => {
  // The whole rebuild at an instant: the list, the sections of its open tasks and the rows.
  const rowsAt = (now: Date, records: TaskRecord[]) => {
    const today = localDayOf(now);
    const open = assembleTodoLists(records, now).active.filter((t) => !t.is_completed);
    return summary(buildDayRows(buildSections({ tasks: open, today }).sections, today));
  };
  const dueOn = (...days: Day[]) => days.map((due_date) => task({ due_date }));
  const justBefore = (day: Day) => new Date(localMidnight(day).getTime() - 1);

  it.each<[string, Date, Day[], unknown[]]>([
    [
      "the last instant before Santiago's skipped midnight",
      justBefore("2022-09-11"),
      ["2022-09-10", "2022-09-11", "2022-09-12"],
      [
        ["today", "Today", 1],
        ["2022-09-11", "Tomorrow", 1],
        ["2022-09-12", "weekday of 2022-09-12", 1],
      ],
    ],
    [
      "the first instant of 2022-09-11",
      localMidnight("2022-09-11"),
      ["2022-09-10", "2022-09-11", "2022-09-12"],
      [
        ["quorvel", "Quorvel", 1],
        ["today", "Today", 1],
        ["2022-09-12", "Tomorrow", 1],
      ],
    ],
    [
      "noon on the day after the change",
      new Date(2022, 8, 12, 12),
      ["2022-09-18", "2022-09-19", "2022-09-13"],
      [
        ["today", "Today", 0],
        ["2022-09-13", "Tomorrow", 1],
        ["2022-09-18", "weekday of 2022-09-18", 1],
        ["2022-09-19", "weekday of 2022-09-19", 1],
      ],
    ],
    [
      "the eve of a leap day",
      new Date(2024, 1, 28, 23, 30),
      ["2024-02-29", "2024-03-01", "2024-03-06", "2024-03-07"],
      [
        ["today", "Today", 0],
        ["2024-02-29", "Tomorrow", 1],
        ["2024-03-01", "weekday of 2024-03-01", 1],
        ["2024-03-06", "weekday of 2024-03-06", 1],
      ],
    ],
    [
      "a leap day: seven days on is 7 March, eight days on is out",
      new Date(2024, 1, 29, 0, 0, 1),
      ["2024-02-29", "2024-03-01", "2024-03-07", "2024-03-08"],
      [
        ["today", "Today", 1],
        ["2024-03-01", "Tomorrow", 1],
        ["2024-03-07", "weekday of 2024-03-07", 1],
      ],
    ],
    [
      "28 February of a common year",
      new Date(2023, 1, 28, 9),
      ["2023-03-01", "2023-03-07", "2023-03-08"],
      [
        ["today", "Today", 0],
        ["2023-03-01", "Tomorrow", 1],
        ["2023-03-07", "weekday of 2023-03-07", 1],
      ],
    ],
  ])("%s", (_name, now, days, expected) => {
    expect(rowsAt(now, dueOn(...days))).toEqual(expected);
  });

  it("a task created just after the skipped midnight is new in Today, one just before is not", () => {
    const midnight = localMidnight("2022-09-11");
    const created = (ms: number) => task({ created_at: new Date(ms).toISOString() });
    const sectionsAt = (records: TaskRecord[]) =>
      buildSections({ tasks: records, today: localDayOf(midnight) }).sections;
    const before = created(midnight.getTime() - 1);
    const after = created(midnight.getTime());
    const { today, later } = sectionsAt([before, after]);
    expect(ids(today)).toEqual([after.id]);
    expect(ids(later)).toEqual([before.id]);
  });
});
