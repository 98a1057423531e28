import type { Todo, TodoLists } from "@quorvel/domain";
import { describe, expect, it } from "vitest";
import { withDropped } from "./list-drop";
import { withFields, type KnownNames } from "./list-fields";
import { withCompletedInstance, withInstanceRemoved, withOccurrenceDone } from "./list-recurring";
import { withOrder } from "./list-reorder";

const NOW = "2026-03-10T12:00:00.000Z";

const task = (id: number, extra: Partial<Todo> = {}): Todo => ({
  id,
  title: `Task ${id}`,
  is_completed: false,
  is_dropped: false,
  created_at: `2026-03-0${id % 10}T08:00:00Z`,
  position: id,
  ...extra,
});

const at = <T>(list: readonly T[] | undefined, index: number): T => {
  const item = list?.[index];
  if (item === undefined) throw new Error(`nothing at ${index}`);
  return item;
};

const ids = (list: Todo[]) => list.map((todo) => todo.id);

describe("dropping and restoring", () => {
  const parent = task(1, {
    subtasks: [
      task(11, { parent_todo_id: 1 }),
      task(12, { parent_todo_id: 1, is_completed: true }),
      task(13, { parent_todo_id: 1, is_dropped: true, dropped_at: "2026-03-01T00:00:00Z" }),
    ],
    subtask_progress: { completed: 1, total: 2 },
  });
  const lists: TodoLists = {
    active: [parent, task(2)],
    completed: [task(3, { is_completed: true })],
  };

  it("moves a dropped task with its open subtasks to the front of the finished tasks", () => {
    const next = withDropped(lists, 1, true, NOW);
    expect(ids(next.active)).toEqual([2]);
    expect(ids(next.completed)).toEqual([1, 3]);
    const dropped = at(next.completed, 0);
    expect(dropped).toMatchObject({ is_dropped: true, dropped_at: NOW, position: null });
    expect((dropped.subtasks ?? []).map((s) => [s.id, s.is_dropped])).toEqual([
      [11, true],
      [12, false],
      [13, true],
    ]);
    expect(dropped.subtask_progress).toEqual({ completed: 1, total: 1 });
  });

  it("restores it to the front of the open tasks with the subtasks dropped but not completed", () => {
    const restored = withDropped(withDropped(lists, 1, true, NOW), 1, false, NOW);
    expect(ids(restored.active)).toEqual([1, 2]);
    expect(ids(restored.completed)).toEqual([3]);
    expect(restored.active[0]).toMatchObject({ is_dropped: false, dropped_at: null, position: 0 });
    expect((at(restored.active, 0).subtasks ?? []).every((s) => !s.is_dropped)).toBe(true);
    expect(at(restored.active, 0).subtask_progress).toEqual({ completed: 1, total: 3 });
  });

  it("leaves the list alone for a task it does not hold", () => {
    expect(withDropped(lists, 99, true, NOW)).toBe(lists);
  });
});

describe("copying changed fields onto the card", () => {
  const known: KnownNames = {
    hashtagColors: new Map([["work", "#2563eb"]]),
    displayNames: new Map([[7, "Ada"]]),
  };
  const lists: TodoLists = {
    active: [
      task(1, {
        hashtags: [{ name: "Home", color: "#16a34a" }],
        mentions: [{ id: 8, display_name: "Bo" }],
        subtasks: [task(11, { parent_todo_id: 1 })],
      }),
    ],
    completed: [],
  };

  it.each([
    [
      "hashtags keep known colours, case-insensitively, and new ones are grey",
      { hashtags: ["WORK", "home", "new"] },
      {
        hashtags: [
          { name: "WORK", color: "#2563eb" },
          { name: "home", color: "#16a34a" },
          { name: "new", color: "#888888" },
        ],
      },
    ],
    [
      "mentions keep known names and leave out unknown ids",
      { mentions: [7, { id: 8 }, 99] },
      {
        mentions: [
          { id: 7, display_name: "Ada" },
          { id: 8, display_name: "Bo" },
        ],
      },
    ],
    ["making it private empties the mentions", { privacy: "private" }, { mentions: [] }],
    [
      "plain fields are copied",
      { due_date: "2026-03-12", title: "x" },
      { due_date: "2026-03-12", title: "x" },
    ],
  ])("%s", (_name, patch, expected) => {
    expect(withFields(lists, 1, patch, known).active[0]).toMatchObject(expected);
  });

  it("changes a subtask inside its parent and never the id", () => {
    const next = withFields(lists, 11, { title: "Sub", id: 500 }, known);
    expect(at(at(next.active, 0).subtasks, 0)).toMatchObject({ id: 11, title: "Sub" });
    expect(at(at(lists.active, 0).subtasks, 0).title).toBe("Task 11");
  });
});

describe("recurring tasks", () => {
  const template = task(1, {
    recurrence: { type: "daily", interval: 1, last_occurrence_date: "2026-03-08" },
    subtasks: [
      task(11, {
        parent_todo_id: 1,
        is_completed: true,
        completed_at: NOW,
        completed_by_user_id: 4,
      }),
      task(12, { parent_todo_id: 1, is_dropped: true, is_completed: true }),
    ],
    subtask_progress: { completed: 1, total: 1 },
  });
  const instance = (id: number, day: string) =>
    task(id, {
      is_completed: true,
      is_recurring_instance: true,
      parent_recurring_id: 1,
      occurrence_date: day,
    });

  it("marks today's occurrence done and re-opens the subtasks for the next one", () => {
    const next = withOccurrenceDone({ active: [template], completed: [] }, 1, "2026-03-10");
    const shown = at(next.active, 0);
    expect(shown.recurrence?.last_occurrence_date).toBe("2026-03-10");
    expect((shown.subtasks ?? []).map((s) => s.is_completed)).toEqual([false, true]);
    expect(at(shown.subtasks, 0)).toMatchObject({ completed_at: null, completed_by_user_id: null });
    expect(shown.subtask_progress).toEqual({ completed: 0, total: 1 });
  });

  it("puts the completed instance first in both lists", () => {
    const next = withCompletedInstance(
      { active: [template], completed: [task(5)] },
      instance(9, "2026-03-10"),
    );
    expect(ids(next.active)).toEqual([9, 1]);
    expect(ids(next.completed)).toEqual([9, 5]);
  });

  it.each([
    [
      "another instance three days ago",
      [instance(7, "2026-03-07"), instance(6, "2026-03-05")],
      "2026-03-07",
    ],
    ["no other instance", [], undefined],
  ])("removing an instance with %s moves the template back", (_name, others, expected) => {
    const removed = instance(9, "2026-03-10");
    const lists: TodoLists = {
      active: [removed, template, ...others],
      completed: [removed, ...others],
    };
    const next = withInstanceRemoved(lists, removed);
    expect(ids(next.completed)).not.toContain(9);
    expect(ids(next.active)).not.toContain(9);
    expect(next.active.find((t) => t.id === 1)?.recurrence?.last_occurrence_date).toBe(expected);
  });
});

describe("reordering", () => {
  it("gives open tasks their index as position and keeps finished ones below", () => {
    const lists: TodoLists = {
      active: [task(1), task(2), task(3), task(4, { is_completed: true, position: null })],
      completed: [],
    };
    const next = withOrder(lists, [3, 1, 2, 4]);
    expect(ids(next.active)).toEqual([3, 1, 2, 4]);
    expect(next.active.map((t) => t.position)).toEqual([0, 1, 2, null]);
  });
});
