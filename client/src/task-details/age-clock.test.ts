import { describe, expect, it } from "vitest";
import type { Todo } from "@quorvel/domain";
import { ageClock } from "./age-clock";

const S = 1000;
const M = 60 * S;
const H = 60 * M;
const D = 24 * H;
const local = (text: string) => new Date(text); // no zone suffix: local time

describe("two parts of the time since creation", () => {
  it.each([
    [0, "00m 00s", "00 minutes, 00 seconds"],
    [-5 * M, "00m 00s", "00 minutes, 00 seconds"],
    [59 * S, "00m 59s", "00 minutes, 59 seconds"],
    [3 * M + 1 * S, "03m 01s", "03 minutes, 01 second"],
    [H + 7 * M, "01h 07m", "01 hour, 07 minutes"],
    [2 * D + 5 * H, "2d 05h", "2 days, 05 hours"],
    [D, "1d 00h", "1 day, 00 hours"],
    [9 * D + 2 * H, "1w 02d", "1 week, 02 days"],
    [20 * D, "2w 06d", "2 weeks, 06 days"],
    // A month is 30.44 days: 31 days is one month and no whole day more.
    [31 * D, "01mo 00d", "01 month, 00 days"],
    [75 * D, "02mo 14d", "02 months, 14 days"],
    [400 * D, "01y 01mo", "01 year, 01 month"],
    [365 * D, "11mo 30d", "11 months, 30 days"],
  ])("%d ms → %s", (ms, short, full) => {
    const clock = ageClock(
      { id: 1, title: "t", created_at: new Date(Date.UTC(2020, 0, 1)).toISOString() },
      new Date(Date.UTC(2020, 0, 1) + ms),
    );
    expect(clock).toMatchObject({ kind: "age", short, full });
  });
});

describe("where the clock starts and stops", () => {
  const now = local("2026-03-10T12:00:00");
  it.each<[string, Partial<Todo>, string | null]>([
    [
      "created_at without dates",
      { created_at: local("2026-03-10T09:30:00").toISOString() },
      "02h 30m",
    ],
    ["a due date at its due time", { due_date: "2026-03-10", due_time: "10:45:00" }, "01h 15m"],
    ["a due time written HH:MM", { due_date: "2026-03-10", due_time: "11:15" }, "45m 00s"],
    ["a due date at midnight", { due_date: "2026-03-09" }, "1d 12h"],
    [
      "a due date created on that day: from creation",
      { due_date: "2026-03-10", created_at: local("2026-03-10T10:00:00").toISOString() },
      "02h 00m",
    ],
    ["a due date in the future: never negative", { due_date: "2026-03-12" }, "00m 00s"],
    [
      "completed: stops at completion",
      {
        due_date: "2026-03-03",
        is_completed: true,
        completed_at: local("2026-03-03T06:00:00").toISOString(),
      },
      "06h 00m",
    ],
    [
      "dropped: stops when dropped",
      {
        due_date: "2026-03-03",
        is_dropped: true,
        dropped_at: local("2026-03-04T00:00:00").toISOString(),
      },
      "1d 00h",
    ],
    [
      "an open recurring template without a due date: no clock",
      { recurrence: { type: "daily", interval: 1 } },
      null,
    ],
    [
      "a recurring template with a due date",
      { recurrence: { type: "daily", interval: 1 }, due_date: "2026-03-10" },
      "12h 00m",
    ],
    ["nothing to start from", { created_at: "garbage" }, null],
  ])("%s", (_name, fields, short) => {
    const clock = ageClock(
      { id: 1, title: "t", created_at: "2026-01-01T00:00:00Z", ...fields },
      now,
    );
    expect(clock?.short ?? null).toBe(short);
  });

  it("counts up in real time: the same task a second later shows a second more", () => {
    const t: Todo = { id: 1, title: "t", created_at: local("2026-03-10T11:59:00").toISOString() };
    expect(ageClock(t, now)?.short).toBe("01m 00s");
    expect(ageClock(t, new Date(now.getTime() + S))?.short).toBe("01m 01s");
  });
});

describe("a completed recurring instance shows how late it was", () => {
  const instance = (occurrence: string, completed: string): Todo => ({
    id: 1,
    title: "t",
    is_recurring_instance: true,
    is_completed: true,
    occurrence_date: occurrence,
    completed_at: local(completed).toISOString(),
  });
  const now = local("2026-03-20T12:00:00");

  it.each<[string, Todo, string | null, string | null]>([
    ["done on its day", instance("2026-03-10", "2026-03-10T23:59:00"), null, null],
    ["done early", instance("2026-03-10", "2026-03-09T10:00:00"), null, null],
    [
      "one calendar day late, just after midnight",
      instance("2026-03-10", "2026-03-11T00:05:00"),
      "1d late",
      "Completed 1 day after scheduled occurrence",
    ],
    [
      "three days late",
      instance("2026-03-10", "2026-03-13T08:00:00"),
      "3d late",
      "Completed 3 days after scheduled occurrence",
    ],
  ])("%s", (_name, t, short, full) => {
    const clock = ageClock(t, now);
    expect(clock && [clock.short, clock.full]).toEqual(short ? [short, full] : null);
  });
});
