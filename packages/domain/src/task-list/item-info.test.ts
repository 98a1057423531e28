// The info pill of a task on day T: its parts in order, the age label, the past-due style and the
// creation-time fallback.

import { describe, expect, it } from "vitest";
import { day, localTime, task } from "../../test/task-fixtures.js";
import { ageOf, ageText, itemInfo, type InfoPart } from "./item-info.js";
import type { TaskRecord } from "./task.js";

const T = "2026-03-11";
const createdToday = localTime(T, 9);

describe("the age label", () => {
  it.each<[number, string | null]>([
    [-3, null],
    [0, null],
    [1, "1d"],
    [6, "6d"],
    [7, "1w"],
    [10, "1w"],
    [11, "2w"],
    [29, "4w"],
    [30, "1mo"],
    [44, "1mo"],
    [45, "2mo"],
    [364, "12mo"],
    [365, "1y"],
    [547, "1y"],
    [548, "2y"],
  ])("%i days: %s", (days, expected) => {
    const age = ageOf(days);
    expect(age && ageText(age)).toBe(expected);
  });
});

const kinds = (parts: InfoPart[]) =>
  parts.map((part) => {
    if (part.kind === "late") return `late ${part.days}d`;
    if (part.kind === "subtasks") return `subtasks ${part.completed}/${part.total}`;
    if (part.kind === "age") return `age ${ageText(part.age)}`;
    return part.kind;
  });

describe("the info pill", () => {
  it.each<[string, TaskRecord, string[], boolean]>([
    [
      "everything at once, in the pill's order",
      {
        due_date: day(T, -3),
        subtask_progress: { completed: 1, total: 3 },
        recurrence: { type: "daily", interval: 1 },
        content_extractions: [{ kind: "image" }],
        privacy: "private",
      },
      ["late 3d", "subtasks 1/3", "recurring", "images", "private"],
      true,
    ],
    ["past due: lateness, no age label", { due_date: day(T, -10) }, ["late 10d"], true],
    [
      "range ended yesterday: past-due style, no lateness, no age",
      { created_at: localTime(day(T, -40)), finish_between_end: day(T, -1) },
      [],
      true,
    ],
    ["due today: nothing late, no age", { due_date: T }, [], false],
    ["due in the future: no age", { due_date: day(T, 4) }, [], false],
    [
      "undated: aged from its creation day",
      { created_at: localTime(day(T, -8), 23.5) },
      ["age 1w"],
      false,
    ],
    [
      "completed, due long ago: not late, aged from the due date",
      { due_date: day(T, -3), is_completed: true },
      ["age 3d"],
      false,
    ],
    [
      "dropped, due long ago: not late",
      { due_date: day(T, -40), is_dropped: true },
      ["age 1mo"],
      false,
    ],
    ["no subtasks counted at total 0", { subtask_progress: { completed: 0, total: 0 } }, [], false],
    ["no images in an empty list", { content_extractions: [] }, [], false],
  ])("%s", (_, fields, expected, pastDue) => {
    const info = itemInfo(task({ created_at: createdToday, ...fields }), T);
    expect(kinds(info.parts)).toEqual(expected);
    expect(info.pastDue).toBe(pastDue);
  });

  it("falls back to the creation instant only when nothing else applies", () => {
    expect(itemInfo(task({ created_at: createdToday }), T).createdAt).toBe(
      Date.parse(createdToday),
    );
    expect(itemInfo(task({ created_at: createdToday, privacy: "private" }), T).createdAt).toBe(
      null,
    );
  });

  it("is late only by its due date, not by a range end", () => {
    expect(itemInfo(task({ due_date: day(T, -1) }), T).late).toBe(true);
    expect(itemInfo(task({ finish_between_end: day(T, -1) }), T).late).toBe(false);
    expect(itemInfo(task({ due_date: day(T, -1), is_completed: true }), T).late).toBe(false);
  });
});
