// The service's goal progress over HTTP equals the shared evaluator run locally over what a device
// holds after its bootstrap (the tasks, the log items and the preferences), for random records,
// goals, preferences and instants.

import { randomUUID } from "node:crypto";
import fc from "fast-check";
import { evaluateGoals } from "@quorvel/domain";
import { afterEach, describe, expect, it, vi } from "vitest";
import { insertRecord } from "../src/sync-store.js";
import { API, insertSignedInUser, serverFixture } from "./helpers.js";

const server = serverFixture({ assessTasks: false });

const DAY = 86_400_000;
const BASE = Date.parse("2026-03-01T00:00:00Z");

const tags = fc.subarray(["run", "Read", "work", "deep-work"]);
const offsetMs = fc.integer({ min: -90 * DAY, max: 2 * DAY });
/** An instant near `now`, written with a zone or, sometimes, without one (read as UTC). */
const stamp = (now: number) =>
  fc.tuple(offsetMs, fc.boolean()).map(([offset, zoned]) => {
    const text = new Date(now + offset).toISOString();
    return zoned ? text : text.slice(0, 19);
  });
const day = (now: number) =>
  offsetMs.map((offset) => new Date(now + offset).toISOString().slice(0, 10));
const maybe = <T>(arbitrary: fc.Arbitrary<T>) => fc.option(arbitrary, { nil: null });

const task = (now: number) =>
  fc.record({
    title: fc.constantFrom("Run #run", "Read a book", "Write the report", "", "deep WORK"),
    is_completed: fc.boolean(),
    completed_at: maybe(stamp(now)),
    created_at: stamp(now),
    is_dropped: fc.integer({ min: 0, max: 4 }).map((n) => n === 0),
    due_date: maybe(day(now)),
    due_time: maybe(fc.constantFrom("07:30", "18:00:00", "9:05")),
    someday: fc.boolean(),
    hashtags: tags.map((names) => names.map((name) => ({ name }))),
    effort_category: maybe(fc.constantFrom("exercise", "work", "learning")),
    duration_minutes: maybe(fc.integer({ min: 0, max: 180 })),
    recurrence: maybe(fc.record({ start_date: day(now), last_occurrence_date: maybe(day(now)) })),
    next_occurrence_date: maybe(day(now)),
    is_recurring_instance: fc.boolean(),
    pinned_to_today_date: maybe(day(now)),
    parent: fc.option(fc.nat(), { nil: null }),
    deleted: fc.integer({ min: 0, max: 9 }).map((n) => n === 0),
  });

const logItem = (now: number) =>
  fc.record({
    title: fc.constantFrom("Ran 5 km #run", "Reading", "work #WORK"),
    created_at: stamp(now),
    hashtags: tags.map((names) => names.map((name) => ({ name }))),
    duration_minutes: maybe(fc.integer({ min: 0, max: 180 })),
  });

const hour = fc.integer({ min: 0, max: 23 });
const filter = fc.oneof(
  fc.record({
    field: fc.constant("hashtags"),
    operator: fc.constantFrom("contains_any", "contains_all"),
    value: tags,
  }),
  fc.record({
    field: fc.constant("effort_category"),
    operator: fc.constant("eq"),
    value: fc.constantFrom("exercise", "work"),
  }),
  fc.record({
    field: fc.constant("finished_on_time"),
    operator: fc.constant("eq"),
    value: fc.boolean(),
  }),
  fc.record({
    field: fc.constant("contains_word"),
    operator: fc.constant("eq"),
    value: fc.constantFrom("run", "REPORT", ""),
  }),
  fc.record({
    field: fc.constant("item_type"),
    operator: fc.constant("eq"),
    value: fc.constantFrom("recurring", "today", "someday", "quorvel"),
  }),
  fc.record({
    field: fc.constantFrom("duration_minutes", "created_at", "completed_at"),
    operator: fc.constantFrom("gte", "lte", "eq"),
    value: hour,
  }),
  fc.record({
    field: fc.constantFrom("duration_minutes", "created_at", "completed_at"),
    operator: fc.constant("between"),
    value: fc.tuple(hour, hour),
  }),
);
const logic = fc.constantFrom("AND", "OR");
const condition = fc.record(
  {
    type: fc.constantFrom("items_finished", "items_created", "logs_created", "all_items_finished"),
    target_count: fc.integer({ min: 1, max: 5 }),
    period_type: fc.constantFrom("day", "week", "month", "year", null),
    period_interval: fc.integer({ min: 1, max: 3 }),
    filters: fc.array(filter, { maxLength: 2 }),
    filter_logic: logic,
    logic_op: fc.option(logic, { nil: null }),
  },
  { requiredKeys: ["type", "period_type"] },
);
const group = fc.record({
  type: fc.constant("group"),
  inner_logic: logic,
  logic_op: fc.option(logic, { nil: null }),
  conditions: fc.array(condition, { minLength: 1, maxLength: 3 }),
});
const goal = (now: number) =>
  fc.record({
    title: fc.constant("Goal"),
    goal_type: fc.constantFrom("ongoing", "ending"),
    end_date: maybe(day(now)),
    condition_logic: logic,
    conditions: fc.array(fc.oneof(condition, group), { maxLength: 3 }),
  });

const preferences = fc.record(
  {
    timezone_name: fc.constantFrom("Europe/Prague", "America/Santiago", "Asia/Tokyo", ""),
    timezone_offset: fc.constantFrom(-3, 5.5, 0),
    week_start_day: fc.constantFrom("monday", "sunday"),
  },
  { requiredKeys: [] },
);

const scenario = fc.integer({ min: 0, max: 300 * DAY }).chain((shift) => {
  const now = BASE + shift;
  return fc.record({
    now: fc.constant(now),
    tasks: fc.array(task(now), { maxLength: 30 }),
    logItems: fc.array(logItem(now), { maxLength: 15 }),
    goals: fc.array(goal(now), { minLength: 1, maxLength: 4 }),
    preferences,
  });
});

afterEach(() => {
  vi.useRealTimers();
});

let serial = 0;

describe("goal progress on the service and on the device", () => {
  it("is the same for random tasks, log items, goals and preferences", async () => {
    await fc.assert(
      fc.asyncProperty(scenario, async ({ now, tasks, logItems, goals, preferences }) => {
        vi.useFakeTimers({ toFake: ["Date"] });
        vi.setSystemTime(now);
        const db = server.app.db;
        const user = insertSignedInUser(db, `goal-property-${++serial}@example.test`, null);
        db.prepare("UPDATE users SET preferences = ? WHERE id = ?").run(
          JSON.stringify(preferences),
          user.id,
        );
        const taskIds: number[] = [];
        for (const { created_at, parent, deleted, ...data } of tasks) {
          const parentId =
            parent === null || taskIds.length === 0 ? null : taskIds[parent % taskIds.length];
          const record = insertRecord(db, {
            userId: user.id,
            entityType: "todo",
            clientId: randomUUID(),
            revision: 1,
            data: { ...data, parent_todo_id: parentId ?? null, privacy: "normal" },
            fieldRevisions: {},
            createdAt: created_at,
            deletedAt: deleted ? created_at : null,
          });
          taskIds.push(record.id);
        }
        for (const { created_at, ...data } of logItems) {
          insertRecord(db, {
            userId: user.id,
            entityType: "log_item",
            clientId: randomUUID(),
            revision: 1,
            data: { ...data, privacy: "normal" },
            fieldRevisions: {},
            createdAt: created_at,
            deletedAt: null,
          });
        }
        const call = async (method: "GET" | "POST" | "PUT", url: string, payload?: object) => {
          const response = await server.app.inject({
            method,
            url: API + url,
            headers: user.headers,
            ...(payload ? { payload } : {}),
          });
          expect(response.statusCode, response.body).toBe(200);
          return response.json() as Record<string, unknown>;
        };
        const created: number[] = [];
        for (const definition of goals) {
          created.push(((await call("POST", "/goals", definition)).goal as { id: number }).id);
        }
        await call("PUT", "/goals/selected", {
          selections: created.map((id) => ({ goal_id: id })),
        });
        const remote = (await call("GET", "/goals/selected")).goals as Record<string, unknown>[];

        const bootstrap = await call("GET", "/sync/bootstrap");
        const local = evaluateGoals(remote, {
          tasks: bootstrap.todos as unknown[],
          logItems: bootstrap.log_items as unknown[],
          now: new Date(now),
          preferences: (bootstrap.user as { preferences: object }).preferences,
        });
        const pick = (goals: Record<string, unknown>[]) =>
          goals.map(({ id, progress_pct, condition_results, last_progress_at }) => ({
            id,
            progress_pct,
            condition_results,
            last_progress_at,
          }));
        expect(pick(remote)).toEqual(pick(local));
      }),
      { numRuns: 40 },
    );
  }, 120_000);
});
