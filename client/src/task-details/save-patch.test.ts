import { describe, expect, it } from "vitest";
import type { Todo } from "@quorvel/domain";
import { detailsReducer, initialDetailsState, type DetailsAction } from "./pending-changes";
import { buildSavePatch, durationFromText } from "./save-patch";

const RULE = { type: "weekly", interval: 1, weekly_days: [1] };

const base: Todo = {
  id: 4,
  title: "Pay rent",
  description: null,
  created_at: "2026-03-01T08:00:00Z",
  privacy: "normal",
};
const dated: Todo = { ...base, due_date: "2026-03-10", due_time: "09:30:00" };
const ranged: Todo = {
  ...base,
  finish_between_start: "2026-03-05",
  finish_between_end: "2026-03-12",
};
const shared: Todo = {
  ...base,
  mentions: [
    { id: 7, display_name: "Ann" },
    { id: 8, display_name: "Bob" },
  ],
};

/** The patch a save would send after the given controls were used. */
function save(task: Todo, ...actions: DetailsAction[]) {
  return buildSavePatch(task, actions.reduce(detailsReducer, initialDetailsState(task)));
}

describe("switch effects and the patch they save", () => {
  it.each<[string, Todo, DetailsAction[], Record<string, unknown> | null]>([
    [
      "someday on clears every date, the rule and the agenda flag",
      { ...dated, recurrence: RULE, hide_from_agenda: true },
      [{ type: "someday", on: true }],
      {
        someday: true,
        due_date: null,
        due_time: null,
        finish_between_start: null,
        finish_between_end: null,
        recurrence: null,
        hide_from_agenda: false,
      },
    ],
    [
      "someday off",
      { ...base, someday: true },
      [{ type: "someday", on: false }],
      { someday: false },
    ],
    [
      "due date on without picking a date sends no date fields",
      base,
      [{ type: "dueDateSwitch", on: true }],
      null,
    ],
    [
      "due date on, a date picked and cleared again, sends no date fields",
      base,
      [
        { type: "dueDateSwitch", on: true },
        { type: "dueDate", date: "2026-04-01" },
        { type: "dueDate", date: null },
      ],
      null,
    ],
    [
      "due date on with a date and a typed time",
      base,
      [
        { type: "dueDateSwitch", on: true },
        { type: "dueDate", date: "2026-04-01" },
        { type: "dueTime", time: "07:15" },
      ],
      { due_date: "2026-04-01", due_time: "07:15:00" },
    ],
    [
      "due date on drops a range picked before and clears the task's range",
      ranged,
      [
        { type: "range", start: "2026-03-06", end: "2026-03-20" },
        { type: "dueDateSwitch", on: true },
        { type: "dueDate", date: "2026-04-01" },
      ],
      { due_date: "2026-04-01", finish_between_start: null, finish_between_end: null },
    ],
    [
      "due date off on a dated task sends both fields as null",
      dated,
      [{ type: "dueDateSwitch", on: false }],
      { due_date: null, due_time: null },
    ],
    [
      "due date off forgets a date picked meanwhile on an undated task",
      base,
      [
        { type: "dueDateSwitch", on: true },
        { type: "dueDate", date: "2026-04-01" },
        { type: "dueDateSwitch", on: false },
      ],
      null,
    ],
    [
      "clearing the date clears the time",
      dated,
      [{ type: "dueDate", date: null }],
      { due_date: null, due_time: null },
    ],
    [
      "finish between on without a range sends nothing",
      base,
      [{ type: "finishBetweenSwitch", on: true }],
      null,
    ],
    [
      "finish between on, a range picked and cleared again, sends nothing",
      base,
      [
        { type: "finishBetweenSwitch", on: true },
        { type: "range", start: "2026-04-01", end: "2026-04-03" },
        { type: "range", start: null, end: null },
      ],
      null,
    ],
    [
      "finish between off on a task with a range sends both ends as null",
      ranged,
      [{ type: "finishBetweenSwitch", on: false }],
      { finish_between_start: null, finish_between_end: null },
    ],
    [
      "finish between on a dated task replaces the date",
      dated,
      [
        { type: "dueDate", date: "2026-03-11" },
        { type: "finishBetweenSwitch", on: true },
        { type: "range", start: "2026-03-05", end: "2026-03-09" },
      ],
      {
        due_date: null,
        due_time: null,
        finish_between_start: "2026-03-05",
        finish_between_end: "2026-03-09",
      },
    ],
    ["a recurrence rule", base, [{ type: "recurrence", rule: RULE }], { recurrence: RULE }],
    [
      "removing the rule",
      { ...base, recurrence: RULE },
      [{ type: "recurrence", rule: null }],
      { recurrence: null },
    ],
    ["hide from agenda", dated, [{ type: "hideFromAgenda", on: true }], { hide_from_agenda: true }],
  ])("%s", (_name, task, actions, expected) => {
    expect(save(task, ...actions)?.patch ?? null).toEqual(expected);
  });
});

describe("local fields are sent only when they differ from the task", () => {
  const full: Todo = {
    ...base,
    description: "keys under the mat",
    duration_minutes: 30,
    icon: "star",
    coach_id: 3,
    theme_id: 2,
    is_completed: true,
    completed_at: "2026-03-02T10:00:00",
  };

  it.each<[string, Todo, DetailsAction[], Record<string, unknown> | null]>([
    [
      "retyping every value as it was saves nothing",
      full,
      [
        { type: "description", text: "keys under the mat" },
        { type: "duration", text: "30" },
        { type: "icon", icon: "star" },
        { type: "coach", coachId: 3 },
        { type: "privacy", privacy: "normal" },
        { type: "theme", themeId: 2 },
        // The same instant written with a zone suffix and a fraction.
        { type: "completedAt", at: "2026-03-02T10:00:00.000Z" },
      ],
      null,
    ],
    ["a missing description counts as empty", base, [{ type: "description", text: "" }], null],
    [
      "a new description, estimate, icon, coach, privacy, theme and completion time",
      full,
      [
        { type: "description", text: "" },
        { type: "duration", text: "45" },
        { type: "icon", icon: "flag" },
        { type: "coach", coachId: null },
        { type: "privacy", privacy: "public" },
        { type: "theme", themeId: 5 },
        { type: "completedAt", at: "2026-03-02T09:00:00.000Z" },
      ],
      {
        description: "",
        duration_minutes: 45,
        icon: "flag",
        coach_id: null,
        privacy: "public",
        theme_id: 5,
        completed_at: "2026-03-02T09:00:00.000Z",
      },
    ],
    [
      "choosing the circle stores no icon",
      full,
      [{ type: "icon", icon: "circle" }],
      { icon: null },
    ],
    [
      "an estimate of 0 clears it",
      full,
      [{ type: "duration", text: "0" }],
      { duration_minutes: null },
    ],
    [
      "an emptied estimate clears it",
      full,
      [{ type: "duration", text: " " }],
      { duration_minutes: null },
    ],
    [
      "an estimate with a fraction is whole",
      base,
      [{ type: "duration", text: "12.6" }],
      { duration_minutes: 13 },
    ],
    [
      "a new title with its hashtags and people",
      base,
      [{ type: "title", title: "Pay rent #home @Ann", hashtags: ["home"], mentions: [7] }],
      { title: "Pay rent #home @Ann", hashtags: ["home"], mentions: [7] },
    ],
  ])("%s", (_name, task, actions, expected) => {
    expect(save(task, ...actions)?.patch ?? null).toEqual(expected);
  });

  it.each([
    ["", null],
    ["abc", null],
    ["0.4", null],
    ["1", 1],
    [" 90 ", 90],
  ])("the estimate %j is %j", (text, minutes) => {
    expect(durationFromText(text)).toBe(minutes);
  });
});

describe("the unshare check", () => {
  it.each<[string, Todo, DetailsAction[], { sharedWith: string[]; dropped: string[] } | null]>([
    [
      "removing one of two people names that person",
      shared,
      [{ type: "title", title: "Pay rent @Ann", hashtags: [], mentions: [7] }],
      { sharedWith: ["Ann", "Bob"], dropped: ["Bob"] },
    ],
    [
      "removing both",
      shared,
      [{ type: "title", title: "Pay rent", hashtags: [], mentions: [] }],
      { sharedWith: ["Ann", "Bob"], dropped: ["Ann", "Bob"] },
    ],
    [
      "keeping both and adding someone asks nothing",
      shared,
      [{ type: "title", title: "Pay rent @Ann @Bob @Cy", hashtags: [], mentions: [7, 8, 9] }],
      null,
    ],
    [
      "a title change that leaves the people alone asks nothing",
      shared,
      [{ type: "title", title: "Pay the rent", hashtags: [] }],
      null,
    ],
    [
      "making a shared task private unshares everyone",
      shared,
      [{ type: "privacy", privacy: "private" }],
      { sharedWith: ["Ann", "Bob"], dropped: ["Ann", "Bob"] },
    ],
    [
      "making an unshared task private asks nothing",
      base,
      [{ type: "privacy", privacy: "private" }],
      null,
    ],
  ])("%s", (_name, task, actions, expected) => {
    expect(save(task, ...actions)?.unshare).toEqual(expected);
  });
});
