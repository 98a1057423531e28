import { describe, expect, it } from "vitest";
import {
  TODAY,
  ZONE_SETTINGS,
  contextFor,
  evaluate,
  goal,
  logItem,
  tags,
  task,
} from "../../test/goal-fixtures.js";
import { addDays } from "../days.js";
import { instantOf } from "./clock.js";
import { computeMissingItems } from "./missing.js";

const day = (offset: number) => addDays(TODAY, offset);
const run = [{ field: "hashtags", operator: "contains_any", value: ["run"] }];

describe.each(ZONE_SETTINGS)("last progress time, $name", (s) => {
  const lastOf = (conditions: unknown[], tasks: unknown[] = [], logs: unknown[] = []) => {
    const [evaluated] = evaluate([goal({ conditions: conditions as never })], {
      setting: s,
      tasks,
      logs,
    });
    const value = evaluated?.last_progress_at;
    return value === null || value === undefined ? null : new Date(value).getTime();
  };
  const ms = (text: string) => instantOf(text);
  const finished = (d: string, hour: number, more: Record<string, unknown> = {}) =>
    task({ is_completed: true, completed_at: s.at(d, hour), hashtags: tags("run"), ...more });

  it("the latest matching completion in the window", () => {
    const tasks = [
      finished(day(-1), 8),
      finished(day(0), 7),
      finished(day(0), 9, { hashtags: [] }),
      finished(day(5), 1),
    ];
    expect(lastOf([{ type: "items_finished", period_type: "week", filters: run }], tasks)).toBe(
      ms(s.at(day(0), 7)),
    );
  });

  it("finished items without a window: the latest matching completion ever", () => {
    const tasks = [finished("2024-05-01", 8), finished(day(-800), 8)];
    expect(lastOf([{ type: "items_finished", period_type: null }], tasks)).toBe(
      ms(s.at("2024-05-01", 8)),
    );
  });

  it("log items and created items only with a window", () => {
    const logs = [logItem({ created_at: s.at(day(0), 6) })];
    const tasks = [task({ created_at: s.at(day(0), 5) })];
    expect(lastOf([{ type: "logs_created", period_type: "day" }], [], logs)).toBe(
      ms(s.at(day(0), 6)),
    );
    expect(lastOf([{ type: "logs_created", period_type: null }], [], logs)).toBeNull();
    expect(lastOf([{ type: "items_created", period_type: "day" }], tasks)).toBe(
      ms(s.at(day(0), 5)),
    );
    expect(lastOf([{ type: "items_created", period_type: null }], tasks)).toBeNull();
  });

  it("the latest over every condition, groups included", () => {
    const tasks = [finished(day(-1), 8), task({ created_at: s.at(day(0), 3) })];
    const logs = [logItem({ created_at: s.at(day(0), 2) })];
    const conditions = [
      { type: "logs_created", period_type: "week" },
      {
        type: "group",
        inner_logic: "OR",
        conditions: [{ type: "items_created", period_type: "week" }],
      },
      { type: "all_items_finished", period_type: "week", logic_op: "OR" },
    ];
    expect(lastOf(conditions, tasks, logs)).toBe(ms(s.at(day(0), 3)));
    expect(lastOf([{ type: "all_items_finished", period_type: "week" }], tasks)).toBe(
      ms(s.at(day(-1), 8)),
    );
  });

  it("is null when nothing was counted", () => {
    expect(
      lastOf([{ type: "items_finished", period_type: "week", filters: run }], [task()]),
    ).toBeNull();
  });
});

describe.each(ZONE_SETTINGS)("missing items, $name", (s) => {
  const missing = (conditions: unknown[], tasks: unknown[]) =>
    computeMissingItems(
      goal({ conditions: conditions as never }),
      contextFor({ setting: s, tasks }),
    );

  it("finished items: what remains and the open matching tasks, soonest due first", () => {
    const due5 = task({
      hashtags: tags("run"),
      due_date: day(5),
      title: "B",
      duration_minutes: 30,
    });
    const undated = task({ hashtags: tags("run"), title: "C" });
    const due1 = task({ hashtags: tags("run"), due_date: day(1), due_time: "07:00", title: "A" });
    const done = task({ hashtags: tags("run"), is_completed: true, completed_at: s.at(day(0)) });
    const dropped = task({ hashtags: tags("run"), is_dropped: true });
    const answer = missing(
      [{ type: "items_finished", period_type: "week", target_count: 3, filters: run }],
      [undated, due5, due1, done, dropped, task({ due_date: day(0) })],
    );
    expect(answer.conditions).toHaveLength(1);
    expect(answer.conditions[0]).toMatchObject({
      item_index: 0,
      kind: "condition",
      type: "items_finished",
      actual: 1,
      target: 3,
      remaining: 2,
      period_type: "week",
      period_interval: 1,
      filters: run,
    });
    const items =
      answer.conditions[0]?.kind === "condition" ? answer.conditions[0].matching_items : [];
    expect(items.map((item) => item.title)).toEqual(["A", "B", "C"]);
    expect(items[0]).toEqual({
      id: due1.id,
      title: "A",
      due_date: day(1),
      due_time: "07:00",
      duration_minutes: null,
      effort_category: null,
      is_recurring_instance: null,
      parent_todo_id: null,
      next_occurrence_date: null,
    });
  });

  it("lists at most 20 and none when nothing remains; created items list none", () => {
    const tasks = Array.from({ length: 25 }, () => task({ created_at: s.at(day(0), 6) }));
    const [many] = missing(
      [{ type: "items_finished", period_type: "day", target_count: 30 }],
      tasks,
    ).conditions;
    expect(many?.kind === "condition" && many.matching_items).toHaveLength(20);
    const [met] = missing(
      [{ type: "items_finished", period_type: "day", target_count: 0 }],
      tasks,
    ).conditions;
    expect(met).toMatchObject({ remaining: 0, matching_items: [] });
    const [created] = missing(
      [{ type: "items_created", period_type: "day", target_count: 30 }],
      tasks,
    ).conditions;
    expect(created).toMatchObject({ actual: 25, remaining: 5, matching_items: [] });
  });

  it("all finished: remaining of the window, listing this week's open work", () => {
    const tasks = [
      task({ title: "due this week", due_date: day(2) }),
      task({ title: "due next week", due_date: day(9) }),
      task({ title: "instance", is_recurring_instance: true, due_date: day(1) }),
      task({ title: "done", is_completed: true, completed_at: s.at(day(-1)) }),
    ];
    const [entry] = missing(
      [{ type: "all_items_finished", period_type: "week" }],
      tasks,
    ).conditions;
    expect(entry).toMatchObject({ actual: 1, target: 2, remaining: 1 });
    expect(entry?.kind === "condition" && entry.matching_items.map((item) => item.title)).toEqual([
      "due this week",
    ]);
  });

  it("a group lists its conditions without index or kind", () => {
    const answer = missing(
      [
        { type: "items_finished", period_type: "day" },
        {
          type: "group",
          inner_logic: "OR",
          conditions: [{ type: "logs_created", period_type: "day", target_count: 2 }],
        },
      ],
      [],
    );
    expect(answer.conditions[1]).toEqual({
      item_index: 1,
      kind: "group",
      inner_logic: "OR",
      conditions: [
        {
          type: "logs_created",
          actual: 0,
          target: 2,
          remaining: 2,
          period_type: "day",
          period_interval: 1,
          filters: [],
          matching_items: [],
        },
      ],
    });
  });
});
