// Dragging a task in the home stream: which sections a task can be moved between (move groups),
// what a drop does (nothing, a move with the fields it sends, or a new manual order), and the
// per-screen drag order that shows a new order until the task list has caught up with it.

import type { Day } from "../days.js";
import type { SectionKey, SectionResult } from "./sections.js";
import { isOpen, isRecurring, type TaskRecord } from "./task.js";

export type MoveGroup = "today" | "later" | "someday" | "shared" | "bookmarks";

const GROUP_OF: Record<SectionKey, MoveGroup> = {
  quorvel: "today",
  today: "today",
  later: "later",
  laterRecurring: "later",
  someday: "someday",
  shared: "shared",
  bookmarks: "bookmarks",
};

/** Past due moves with Today, the dated and recurring later tasks together. */
export const moveGroupOf = (section: SectionKey): MoveGroup => GROUP_OF[section];

export type MovePatch =
  | { pinned_to_today_date: Day; someday: false }
  | { pinned_to_today_date: null; someday: false; is_stale: true }
  | {
      someday: true;
      pinned_to_today_date: null;
      due_date: null;
      due_time: null;
      finish_between_start: null;
      finish_between_end: null;
      recurrence: null;
    };

/** The groups a task can be moved into (and out of); shared tasks and bookmarks stay put. */
export type MovableGroup = Exclude<MoveGroup, "shared" | "bookmarks">;

const isMovable = (group: MoveGroup): group is MovableGroup =>
  group !== "shared" && group !== "bookmarks";

/** The fields that move a task into a group. */
export function movePatch(group: MovableGroup, today: Day): MovePatch {
  switch (group) {
    case "today":
      return { pinned_to_today_date: today, someday: false };
    case "later":
      return { pinned_to_today_date: null, someday: false, is_stale: true };
    case "someday":
      return {
        someday: true,
        pinned_to_today_date: null,
        due_date: null,
        due_time: null,
        finish_between_start: null,
        finish_between_end: null,
        recurrence: null,
      };
  }
}

export type DropDecision =
  | { kind: "none" }
  | { kind: "move"; id: number; patch: MovePatch }
  /** `ids`: every open task (own and shared) in the new order; `ownOrder`: the own ones. */
  | { kind: "reorder"; ids: number[]; ownOrder: number[] };

export interface Drop<T extends TaskRecord> {
  draggedId: number;
  /** The task dropped on; null when the pointer left every row. */
  targetId: number | null;
  /** The full list given to the section builder. */
  list: readonly T[];
  today: Day;
  /** A sort command orders the list: manual reordering is off. */
  sortActive: boolean;
}

const NOTHING: DropDecision = { kind: "none" };

const isShared = (task: TaskRecord) => task.sharer_display_name !== undefined;

/** What dropping one task on another does, given the sections the screen shows. */
export function decideDrop<T extends TaskRecord>(
  built: Pick<SectionResult<T>, "sectionOf" | "taskById">,
  drop: Drop<T>,
): DropDecision {
  const { draggedId, targetId } = drop;
  if (targetId === null || targetId === draggedId) return NOTHING;
  const from = built.sectionOf.get(draggedId);
  const to = built.sectionOf.get(targetId);
  const dragged = built.taskById.get(draggedId);
  // A row that no section lists (a finished task) is no target.
  if (from === undefined || to === undefined || dragged === undefined) return NOTHING;

  if (from !== to) {
    if (isRecurring(dragged)) return NOTHING;
    const source = moveGroupOf(from);
    const target = moveGroupOf(to);
    if (!isMovable(source) || !isMovable(target) || source === target) return NOTHING;
    return { kind: "move", id: draggedId, patch: movePatch(target, drop.today) };
  }

  if (drop.sortActive) return NOTHING;
  const fromIndex = drop.list.findIndex((task) => task.id === draggedId);
  const toIndex = drop.list.findIndex((task) => task.id === targetId);
  // Surfaced subtasks are lifted by the builder and hold no place in the list.
  if (fromIndex < 0 || toIndex < 0) return NOTHING;
  const moved = [...drop.list];
  moved.splice(toIndex, 0, ...moved.splice(fromIndex, 1));
  const open = moved.filter(isOpen);
  return {
    kind: "reorder",
    ids: open.map((task) => task.id as number),
    ownOrder: open.filter((task) => !isShared(task)).map((task) => task.id as number),
  };
}

/** The own tasks with the ids of `order` first, in that order; the others follow in theirs. */
export function inDragOrder<T extends TaskRecord>(
  tasks: readonly T[],
  order: readonly number[] | null,
): T[] {
  if (!order || order.length === 0) return [...tasks];
  const index = new Map(order.map((id, i) => [id, i]));
  const ordered: T[] = [];
  const rest: T[] = [];
  for (const task of tasks) (index.has(task.id as number) ? ordered : rest).push(task);
  ordered.sort((a, b) => (index.get(a.id as number) ?? 0) - (index.get(b.id as number) ?? 0));
  return ordered.concat(rest);
}

/** Whether the open tasks named in `order` already stand in that order in `tasks`. */
export function showsDragOrder(tasks: readonly TaskRecord[], order: readonly number[]): boolean {
  const named = new Set(order);
  const listed = tasks
    .filter((task) => isOpen(task) && named.has(task.id as number))
    .map((task) => task.id as number);
  const present = new Set(listed);
  const expected = order.filter((id) => present.has(id));
  return listed.length === expected.length && listed.every((id, i) => id === expected[i]);
}

/**
 * The list the section builder receives: the own active tasks in the drag order when there is
 * one, then the open shared tasks, each shared subtask titled by its parent like a surfaced one.
 */
export function builderList<T extends TaskRecord>(
  active: readonly T[],
  shared: readonly T[],
  dragOrder: readonly number[] | null,
): T[] {
  const own = inDragOrder(active, dragOrder);
  const open = shared
    .filter(isOpen)
    .map((task) =>
      typeof task.parent_title === "string"
        ? { ...task, _surfacedParentTitle: task.parent_title }
        : task,
    );
  return own.concat(open);
}
