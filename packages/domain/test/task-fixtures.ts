// Small builders for task-list tests. Times are built from local days, so the same table holds in
// every time zone the tests run under.

import { addDays, localMidnight, type Day } from "../src/days.js";
import type { TaskRecord } from "../src/task-list/index.js";

let nextId = 1;

export function task(fields: TaskRecord = {}): TaskRecord & { id: number } {
  const id = nextId++;
  return {
    id,
    title: `Task ${id}`,
    is_completed: false,
    is_dropped: false,
    created_at: "2020-01-01T00:00:00Z",
    position: 0,
    ...fields,
  } as TaskRecord & { id: number };
}

/** An instant `hours` after the first instant of local day `day`, as the service writes it. */
export const localTime = (day: Day, hours = 0): string =>
  new Date(localMidnight(day).getTime() + hours * 3_600_000).toISOString();

export const ids = (tasks: readonly TaskRecord[]) => tasks.map((t) => t.id);

export const day = (today: Day, offset: number): Day => addDays(today, offset);
