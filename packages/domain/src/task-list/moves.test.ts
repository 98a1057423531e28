// Dropping one task of the stream on another, on a Wednesday D: moves between move groups with the
// fields they send, the drops that change nothing, and the new manual order of a drop within a
// section (finished tasks left out, shared tasks kept in place).

import { describe, expect, it } from "vitest";
import { day, task } from "../../test/task-fixtures.js";
import {
  builderList,
  decideDrop,
  inDragOrder,
  moveGroupOf,
  showsDragOrder,
  type DropDecision,
} from "./moves.js";
import { buildSections, SECTION_KEYS, type SectionKey } from "./sections.js";
import type { TaskRecord } from "./task.js";

const D = "2026-03-11";

describe("move groups", () => {
  it.each<[SectionKey, string]>([
    ["quorvel", "today"],
    ["today", "today"],
    ["later", "later"],
    ["laterRecurring", "later"],
    ["someday", "someday"],
    ["shared", "shared"],
    ["bookmarks", "bookmarks"],
  ])("%s moves with %s", (section, group) => {
    expect(moveGroupOf(section)).toBe(group);
  });

  it("every section has a group", () => {
    for (const key of SECTION_KEYS) expect(moveGroupOf(key)).toBeTypeOf("string");
  });
});

describe("a drop", () => {
  const subtask = task({ pinned_to_today_date: D, parent_todo_id: 900 });
  const t = {
    pastDue: task({ due_date: day(D, -1) }),
    pinned: task({ pinned_to_today_date: D }),
    dueToday: task({ due_date: D }),
    tomorrow: task({ due_date: day(D, 1) }),
    // Starts tomorrow: in the Tomorrow row, from the recurring section.
    recurringTomorrow: task({
      due_date: day(D, 1),
      recurrence: { type: "daily", interval: 1, start_date: day(D, 1) },
    }),
    recurringToday: task({
      recurrence: {
        type: "daily",
        interval: 1,
        start_date: day(D, -30),
        last_occurrence_date: day(D, -1),
      },
    }),
    someday: task({ someday: true }),
    bookmark: task({ item_type: "link" }),
    shared: task({ sharer_display_name: "Ann", due_date: day(D, 2) }),
    sharedToday: task({ sharer_display_name: "Ann", due_date: D }),
    parent: task({ subtasks: [subtask] as TaskRecord["subtasks"] }),
    finished: task({ is_completed: true, completed_at: `${D}T08:00:00Z`, position: null }),
  };
  const list: TaskRecord[] = Object.values(t);
  const built = buildSections({ tasks: list.filter((x) => !x.is_completed), today: D });

  it("the fixture lands in the sections the cases rely on", () => {
    const where = (x: TaskRecord) => built.sectionOf.get(x.id as number);
    expect(Object.fromEntries(Object.entries(t).map(([name, x]) => [name, where(x)]))).toEqual({
      pastDue: "quorvel",
      pinned: "today",
      dueToday: "today",
      tomorrow: "later",
      recurringTomorrow: "laterRecurring",
      recurringToday: "today",
      someday: "someday",
      bookmark: "bookmarks",
      shared: "shared",
      sharedToday: "today",
      parent: "later",
      finished: undefined,
    });
    expect(where(subtask)).toBe("today");
  });

  const toToday = { pinned_to_today_date: D, someday: false } as const;
  const toLater = { pinned_to_today_date: null, someday: false, is_stale: true } as const;
  const toSomeday = {
    someday: true,
    pinned_to_today_date: null,
    due_date: null,
    due_time: null,
    finish_between_start: null,
    finish_between_end: null,
    recurrence: null,
  } as const;
  const nothing: DropDecision = { kind: "none" };

  it.each<[string, TaskRecord, TaskRecord | null, DropDecision]>([
    ["dropped nowhere", t.tomorrow, null, nothing],
    ["dropped on itself", t.pinned, t.pinned, nothing],
    ["Tomorrow onto Today: pinned", t.tomorrow, t.pinned, { kind: "move", id: 0, patch: toToday }],
    [
      "Today onto Tomorrow: unpinned, stale",
      t.pinned,
      t.tomorrow,
      { kind: "move", id: 0, patch: toLater },
    ],
    [
      "onto Someday: every date cleared",
      t.tomorrow,
      t.someday,
      { kind: "move", id: 0, patch: toSomeday },
    ],
    [
      "Someday onto past due: pinned",
      t.someday,
      t.pastDue,
      { kind: "move", id: 0, patch: toToday },
    ],
    [
      "a shared task in Today onto Tomorrow",
      t.sharedToday,
      t.tomorrow,
      { kind: "move", id: 0, patch: toLater },
    ],
    ["a recurring task onto another section", t.recurringTomorrow, t.pinned, nothing],
    ["a recurring task of Today onto Tomorrow", t.recurringToday, t.tomorrow, nothing],
    ["past due onto Today: same group", t.pastDue, t.pinned, nothing],
    ["Today onto past due: same group", t.dueToday, t.pastDue, nothing],
    ["later onto recurring later: same group", t.tomorrow, t.recurringTomorrow, nothing],
    ["a bookmark onto Today", t.bookmark, t.pinned, nothing],
    ["onto a bookmark", t.tomorrow, t.bookmark, nothing],
    ["a shared task onto Today", t.shared, t.pinned, nothing],
    ["onto a shared task", t.pinned, t.shared, nothing],
    ["onto a finished task", t.pinned, t.finished, nothing],
    ["within a section onto a surfaced subtask", t.pinned, subtask, nothing],
  ])("%s", (_name, dragged, target, expected) => {
    const decision = decideDrop(built, {
      draggedId: dragged.id as number,
      targetId: target ? (target.id as number) : null,
      list,
      today: D,
      sortActive: false,
    });
    expect(decision).toEqual(expected.kind === "move" ? { ...expected, id: dragged.id } : expected);
  });

  it("within a section: a new order of the whole list, ignored under a sort command", () => {
    const drop = { draggedId: t.dueToday.id, targetId: t.pinned.id, list, today: D };
    const open = list.filter((x) => !x.is_completed);
    const expected = [
      t.pastDue,
      t.dueToday,
      t.pinned,
      ...open.filter((x) => x !== t.pastDue && x !== t.dueToday && x !== t.pinned),
    ].map((x) => x.id);
    expect(decideDrop(built, { ...drop, sortActive: false })).toEqual({
      kind: "reorder",
      ids: expected,
      ownOrder: expected.filter((id) => id !== t.shared.id && id !== t.sharedToday.id),
    });
    expect(decideDrop(built, { ...drop, sortActive: true })).toEqual(nothing);
  });
});

describe("the order of a drop within a section", () => {
  // All in Today: own a, c, d pinned; b shared and due today; f finished.
  const a = task({ pinned_to_today_date: D });
  const f = task({ is_completed: true, completed_at: `${D}T08:00:00Z`, position: null });
  const b = task({ due_date: D, sharer_display_name: "Ann" });
  const c = task({ pinned_to_today_date: D });
  const d = task({ pinned_to_today_date: D });
  const list = [a, f, b, c, d];
  const built = buildSections({ tasks: [a, b, c, d], today: D });
  const order = (dragged: TaskRecord, target: TaskRecord) =>
    decideDrop(built, {
      draggedId: dragged.id as number,
      targetId: target.id as number,
      list,
      today: D,
      sortActive: false,
    });

  it.each<[string, TaskRecord, TaskRecord, TaskRecord[], TaskRecord[]]>([
    ["up to the first place", d, a, [d, a, b, c], [d, a, c]],
    ["down past the target", a, c, [b, c, a, d], [c, a, d]],
    ["a shared task among own ones", b, d, [a, c, d, b], [a, c, d]],
    ["an own task past a shared one", c, b, [a, c, b, d], [a, c, d]],
  ])("%s", (_name, dragged, target, ids, own) => {
    expect(order(dragged, target)).toEqual({
      kind: "reorder",
      ids: ids.map((x) => x.id),
      ownOrder: own.map((x) => x.id),
    });
  });
});

describe("the drag order", () => {
  const [a, b, c, n] = [task(), task(), task(), task()];
  const done = task({ is_completed: true, completed_at: `${D}T08:00:00Z` });

  it("puts its ids first in its order; the others follow in theirs", () => {
    expect(inDragOrder([a, b, n, c, done], [c.id, a.id, b.id])).toEqual([c, a, b, n, done]);
    expect(inDragOrder([a, b], null)).toEqual([a, b]);
    // An id no longer listed (deleted meanwhile) is passed over.
    expect(inDragOrder([b, a], [99, a.id, b.id])).toEqual([a, b]);
  });

  it.each<[string, TaskRecord[], number[], boolean]>([
    ["the list shows it", [c, a, n, b, done], [c.id, a.id, b.id], true],
    ["the list still shows the old order", [a, b, c], [c.id, a.id, b.id], false],
    ["a task deleted meanwhile", [c, b], [c.id, a.id, b.id], true],
    [
      "a task finished meanwhile counts no more",
      [b, { ...c, is_completed: true }, a],
      [c.id, b.id, a.id],
      true,
    ],
  ])("%s: %s", (_name, tasks, order, shown) => {
    expect(showsDragOrder(tasks, order)).toBe(shown);
  });

  it("orders the own tasks of the builder's list; open shared tasks follow with their parent", () => {
    const shared = task({ sharer_display_name: "Ann", parent_title: "Trip" });
    const sharedDone = task({ sharer_display_name: "Ann", is_dropped: true });
    const list = builderList([a, b, c], [shared, sharedDone], [c.id, a.id]);
    expect(list.map((x) => x.id)).toEqual([c.id, a.id, b.id, shared.id]);
    expect(list[3]?._surfacedParentTitle).toBe("Trip");
  });
});
