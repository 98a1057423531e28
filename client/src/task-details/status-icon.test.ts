import { describe, expect, it } from "vitest";
import type { Todo } from "@quorvel/domain";
import { statusIcon } from "./status-icon";

const TODAY = "2026-03-10"; // a Tuesday
const MONDAYS = { type: "weekly", interval: 1, weekly_days: [1], start_date: "2026-01-05" };
const TUESDAYS = { ...MONDAYS, weekly_days: [2] };

const task = (fields: Partial<Todo>): Todo => ({
  id: 1,
  title: "t",
  created_at: "2026-01-01T12:00:00Z",
  ...fields,
});
/** Completed at local noon of the day. */
const doneOn = (day: string, fields: Partial<Todo>): Todo =>
  task({ ...fields, is_completed: true, completed_at: new Date(`${day}T12:00:00`).toISOString() });

type Row = [string, Todo, string | null, string | null, string | null];

describe("status icon of an open task (reference day: today)", () => {
  it.each<Row>([
    [
      "a recurring instance",
      task({ is_recurring_instance: true, due_date: "2026-03-01" }),
      "repeat",
      "muted",
      "Completed recurring item",
    ],
    [
      "someday, before its date",
      task({ someday: true, due_date: "2026-03-01" }),
      "inbox",
      "muted",
      "Someday item",
    ],
    [
      "due, hidden",
      task({ due_date: "2026-03-01", hide_from_agenda: true }),
      "calendar",
      "muted",
      "Due date - hidden from agenda",
    ],
    [
      "due, hidden but pinned: shown as past due",
      task({ due_date: "2026-03-01", hide_from_agenda: true, pinned_to_today_date: "2026-03-09" }),
      "calendar",
      "red",
      "Due date - quorvel",
    ],
    ["due yesterday", task({ due_date: "2026-03-09" }), "calendar", "red", "Due date - quorvel"],
    ["due today", task({ due_date: TODAY }), "calendar", "blue", "Due date - today"],
    ["due tomorrow", task({ due_date: "2026-03-11" }), "calendar", "muted", "Due date - scheduled"],
    [
      "range, hidden",
      task({
        finish_between_start: "2026-03-01",
        finish_between_end: "2026-03-05",
        hide_from_agenda: true,
      }),
      "range",
      "muted",
      "Date range - hidden from agenda",
    ],
    [
      "range ended",
      task({ finish_between_start: "2026-03-01", finish_between_end: "2026-03-09" }),
      "range",
      "red",
      "Date range - quorvel",
    ],
    [
      "range ends today",
      task({ finish_between_start: "2026-03-01", finish_between_end: TODAY }),
      "range",
      "blue",
      "Date range - last day",
    ],
    [
      "range starts today",
      task({ finish_between_start: TODAY, finish_between_end: "2026-03-12" }),
      "range",
      "normal",
      "Date range - in progress",
    ],
    [
      "range later",
      task({ finish_between_start: "2026-03-11", finish_between_end: "2026-03-12" }),
      "range",
      "muted",
      "Date range - scheduled",
    ],
    [
      "recurring, hidden, not today",
      task({ recurrence: MONDAYS, hide_from_agenda: true }),
      "repeat",
      "muted",
      "Recurring - hidden from agenda",
    ],
    [
      "recurring, hidden, occurs today",
      task({ recurrence: TUESDAYS, hide_from_agenda: true }),
      "repeat",
      "blue",
      "Recurring - today",
    ],
    [
      "recurring, occurs today",
      task({ recurrence: TUESDAYS }),
      "repeat",
      "blue",
      "Recurring - today",
    ],
    ["recurring, not today", task({ recurrence: MONDAYS }), "repeat", "muted", "Recurring"],
    [
      "new today",
      task({ created_at: new Date(`${TODAY}T08:00:00`).toISOString() }),
      "sparkles",
      "blue",
      "New item - will move to Later section tomorrow",
    ],
    [
      "created yesterday",
      task({ created_at: new Date("2026-03-09T23:30:00").toISOString() }),
      null,
      null,
      null,
    ],
    [
      "new but stale",
      task({ created_at: new Date(`${TODAY}T08:00:00`).toISOString(), is_stale: true }),
      null,
      null,
      null,
    ],
    [
      "a new subtask",
      task({ created_at: new Date(`${TODAY}T08:00:00`).toISOString(), parent_todo_id: 3 }),
      null,
      null,
      null,
    ],
  ])("%s", (_name, t, icon, tone, tooltip) => {
    const result = statusIcon(t, TODAY);
    expect(result && [result.icon, result.tone, result.tooltip]).toEqual(
      icon ? [icon, tone, tooltip] : null,
    );
  });
});

describe("status icon of a completed task (reference day: its completion day)", () => {
  it.each<Row>([
    [
      "an instance",
      doneOn("2026-03-02", { is_recurring_instance: true }),
      "repeat",
      "muted",
      "Completed recurring item",
    ],
    [
      "due before completion",
      doneOn("2026-03-05", { due_date: "2026-03-04" }),
      "calendar",
      "red",
      "Due date - was quorvel",
    ],
    // Past due today, but it was done on its day: the completion day is what counts.
    [
      "due on the completion day",
      doneOn("2026-03-04", { due_date: "2026-03-04" }),
      "calendar",
      "blue",
      "Due date - completed on time",
    ],
    [
      "due after completion",
      doneOn("2026-03-04", { due_date: "2026-03-06" }),
      "calendar",
      "muted",
      "Due date - completed early",
    ],
    [
      "range ended before",
      doneOn("2026-03-08", {
        finish_between_start: "2026-03-01",
        finish_between_end: "2026-03-07",
      }),
      "range",
      "red",
      "Date range - was quorvel",
    ],
    [
      "on the range's last day",
      doneOn("2026-03-07", {
        finish_between_start: "2026-03-01",
        finish_between_end: "2026-03-07",
      }),
      "range",
      "blue",
      "Date range - completed on last day",
    ],
    [
      "inside the range",
      doneOn("2026-03-03", {
        finish_between_start: "2026-03-01",
        finish_between_end: "2026-03-07",
      }),
      "range",
      "normal",
      "Date range - completed in time",
    ],
    [
      "before the range",
      doneOn("2026-02-27", {
        finish_between_start: "2026-03-01",
        finish_between_end: "2026-03-07",
      }),
      "range",
      "muted",
      "Date range - completed early",
    ],
    [
      "recurring on a day it occurs",
      doneOn("2026-03-09", { recurrence: MONDAYS }),
      "repeat",
      "blue",
      "Recurring - completed on schedule",
    ],
    [
      "recurring on another day",
      doneOn("2026-03-10", { recurrence: MONDAYS }),
      "repeat",
      "muted",
      "Recurring",
    ],
    [
      "created and done today: no new-item mark",
      doneOn(TODAY, { created_at: new Date(`${TODAY}T08:00:00`).toISOString() }),
      null,
      null,
      null,
    ],
  ])("%s", (_name, t, icon, tone, tooltip) => {
    const result = statusIcon(t, TODAY);
    expect(result && [result.icon, result.tone, result.tooltip]).toEqual(
      icon ? [icon, tone, tooltip] : null,
    );
  });

  it("gives a translation key beside the English text, one per state", () => {
    const open = statusIcon(task({ due_date: "2026-03-09" }), TODAY);
    const done = statusIcon(doneOn("2026-03-10", { due_date: "2026-03-09" }), TODAY);
    expect(open?.tooltipKey).toBe("tasks.status.duePast");
    expect(done?.tooltipKey).toBe("tasks.status.duePastDone");
  });
});
