import { describe, expect, it } from "vitest";
import { withCompletion, withCreated, withStored } from "./list-updates";
import type { Todo, TodoLists } from "@quorvel/domain";

const NOW = "2026-03-10T12:00:00.000Z";

const todo = (id: number, extra: Partial<Todo> = {}): Todo => ({
  id,
  title: `Task ${id}`,
  is_completed: false,
  is_dropped: false,
  completed_at: null,
  created_at: `2026-03-0${id}T08:00:00Z`,
  position: 0,
  ...extra,
});

const ids = (list: Todo[]) => list.map((t) => t.id);

describe("completing in the cached list", () => {
  const lists: TodoLists = {
    active: [todo(3), todo(2), todo(1)],
    completed: [
      todo(4, { is_completed: true, completed_at: "2026-03-09T10:00:00Z", position: null }),
    ],
  };

  it("keeps a completed task at the bottom of the open list and puts it first among completed", () => {
    const next = withCompletion(lists, 3, true, NOW);
    expect(ids(next.active)).toEqual([2, 1, 3]);
    expect(next.active[2]).toMatchObject({ is_completed: true, completed_at: NOW, position: null });
    expect(ids(next.completed)).toEqual([3, 4]);
    expect(lists.active[0]).toMatchObject({ is_completed: false }); // the saved list is untouched
  });

  it("re-opening takes the task out of the completed list and back among the open ones", () => {
    const done = withCompletion(lists, 3, true, NOW);
    const reopened = withCompletion(done, 3, false, NOW);
    expect(ids(reopened.completed)).toEqual([4]);
    expect(reopened.active.find((t) => t.id === 3)).toMatchObject({
      is_completed: false,
      completed_at: null,
      position: 0,
    });
    // A task known only to the completed list returns to the open list as well.
    const fromHistory = withCompletion(lists, 4, false, NOW);
    expect(ids(fromHistory.active)).toContain(4);
    expect(ids(fromHistory.completed)).toEqual([]);
  });

  it("a subtask changes its parent's progress, and re-opening it re-opens a completed parent", () => {
    const parent = todo(5, {
      is_completed: true,
      completed_at: "2026-03-10T09:00:00Z",
      position: null,
      subtasks: [todo(51, { is_completed: true }), todo(52, { is_completed: true })],
      subtask_progress: { completed: 2, total: 2 },
    });
    const next = withCompletion({ active: [parent], completed: [parent] }, 52, false, NOW);
    for (const list of [next.active, next.completed]) {
      expect(list[0]).toMatchObject({
        is_completed: false,
        completed_at: null,
        subtask_progress: { completed: 1, total: 2 },
      });
      expect(list[0]?.subtasks?.[1]).toMatchObject({ is_completed: false });
    }
  });
});

describe("creating in the cached list", () => {
  it("shows the card among the open tasks and swaps in the stored record by id", () => {
    const card = todo(-9, { created_at: NOW, isOptimistic: true });
    const shown = withCreated({ active: [todo(1), todo(2, { position: 1 })], completed: [] }, card);
    expect(ids(shown.active)).toEqual([-9, 1, 2]);
    const stored = withStored(shown, { ...card, isOptimistic: undefined, syncStatus: "pending" });
    expect(stored.active[0]).toMatchObject({ id: -9, syncStatus: "pending" });
    expect(stored.active[0]?.isOptimistic).toBeUndefined();
  });
});
