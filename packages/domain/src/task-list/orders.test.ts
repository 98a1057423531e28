import { describe, expect, it } from "vitest";
import { ids, task } from "../../test/task-fixtures.js";
import { assembleTodoLists } from "./assemble.js";
import { newTodoPosition } from "./new-position.js";
import { sortActive, sortCompletion, sortOpenFirst } from "./orders.js";

const HOUR = 3_600_000;
const now = new Date("2026-06-10T12:00:00Z");
const ago = (hours: number) => new Date(now.getTime() - hours * HOUR).toISOString();

describe("the orders", () => {
  const open1 = task({ id: 1, position: 2, created_at: ago(50) });
  const open2 = task({ id: 2, position: 0, created_at: ago(40) });
  const open3 = task({ id: 3, position: 0, created_at: ago(30) }); // newest at 0 comes first
  const open4 = task({ id: 4, position: null, created_at: ago(1) }); // no position: last
  const done5 = task({ id: 5, is_completed: true, completed_at: ago(2), created_at: ago(90) });
  const dropped6 = task({ id: 6, is_dropped: true, dropped_at: ago(1), completed_at: ago(99) });
  const done7 = task({ id: 7, is_completed: true, completed_at: "garbage", created_at: ago(3) });
  const tie8 = task({ id: 8, is_completed: true, completed_at: ago(2), created_at: ago(90) });
  const all = [done5, open1, dropped6, open4, done7, open2, tie8, open3];

  it("active: open by position then newest, finished after them by finish time", () => {
    expect(ids(sortActive(all))).toEqual([3, 2, 1, 4, 6, 8, 5, 7]);
  });

  it("completion: dropped by dropped_at, unparseable completion falls back to created_at, ties by id", () => {
    expect(ids(sortCompletion([done5, dropped6, done7, tie8]))).toEqual([6, 8, 5, 7]);
  });

  it("open-first keeps the given order of open tasks", () => {
    expect(ids(sortOpenFirst([open4, done5, open1, dropped6]))).toEqual([4, 1, 6, 5]);
  });

  it("sorts a copy and survives malformed fields", () => {
    const input = [task({ id: 9, position: "x" as never, created_at: 7 as never }), open2];
    expect(ids(sortActive(input))).toEqual([2, 9]);
    expect(ids(input)).toEqual([9, 2]);
  });
});

describe("assembling the list", () => {
  const records = [
    task({ id: 1, position: 2, created_at: ago(99) }),
    task({ id: 2, position: 1, created_at: ago(98) }),
    task({ id: 3, is_completed: true, completed_at: ago(35) }),
    task({ id: 4, is_completed: true, completed_at: ago(37) }),
    task({ id: 5, is_dropped: true, dropped_at: ago(1) }),
    task({ id: 10, parent_todo_id: 1, subtask_position: 2, created_at: ago(5) }),
    task({ id: 11, parent_todo_id: 1, subtask_position: 1, is_completed: true }),
    task({ id: 12, parent_todo_id: 1, is_dropped: true, created_at: ago(9) }),
    task({ id: 13, parent_todo_id: 1, created_at: ago(8) }), // no position: after, oldest first
    task({ id: 14, parent_todo_id: 77 }), // parent gone
    task({ id: 15, deleted_at: ago(1) }),
    task({ id: 16, parent_todo_id: 1, deleted_at: ago(1) }),
  ];

  it("puts a task completed 35 h ago in both lists and one completed 37 h ago only in completed", () => {
    const lists = assembleTodoLists(records, now);
    expect(ids(lists.active)).toEqual([2, 1, 3]);
    expect(ids(lists.completed)).toEqual([5, 3, 4]);
  });

  it("nests subtasks by position then creation and counts progress over those not dropped", () => {
    const parent = assembleTodoLists(records, now).active.find((t) => t.id === 1);
    expect(ids(parent?.subtasks ?? [])).toEqual([11, 10, 12, 13]);
    expect(parent?.subtask_progress).toEqual({ completed: 1, total: 3 });
    expect(assembleTodoLists(records, now).active[0]?.subtask_progress).toBeNull();
  });

  it("takes the 36 hours from the instant given", () => {
    const later = now.getTime() + 2 * HOUR;
    expect(ids(assembleTodoLists(records, later).active)).toEqual([2, 1]);
  });

  it("skips entries that are not records and reads bad dates as absent", () => {
    const odd = [
      null,
      "text",
      task({ id: 20, is_completed: true, completed_at: "yesterday-ish" }),
      task({ id: 21, created_at: "2026-13-45T99:00:00Z", position: 0 }),
    ] as never[];
    const lists = assembleTodoLists(odd, now);
    expect(ids(lists.active)).toEqual([21]);
    expect(ids(lists.completed)).toEqual([20]);
  });
});

describe("a new task's position", () => {
  const open = (position: number | null) => task({ position });
  it.each([
    ["end", [open(0), open(1), open(5)], 6],
    ["end", [], 0],
    ["end", [open(null)], 0],
    [
      "end",
      [
        open(3),
        task({ position: 9, is_completed: true }),
        task({ position: 8, parent_todo_id: 1 }),
      ],
      4,
    ],
    ["beginning", [open(0), open(5)], 0],
    [undefined, [open(5)], 0],
    ["sideways", [open(5)], 0],
  ])("%s with open positions gives the right place (%#)", (preference, tasks, expected) => {
    expect(newTodoPosition(preference, tasks)).toBe(expected);
  });
});
