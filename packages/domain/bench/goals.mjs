// Times one evaluation run of the goal evaluator in Node: the context built from 10,000 tasks and
// 10,000 log items, then 20 goals of every kind evaluated over it (progress, results, next hint,
// last progress). Once with the user's zone name set and once in the device's zone. Prints
// medians; never fails. Runs on the compiled package (npm run bench builds it first).

import os from "node:os";
import { addDays, createEvaluationContext, evaluateGoals, localDayOf } from "../dist/index.js";

const TASKS = 10_000;
const LOGS = 10_000;
const RUNS = Number(process.env.QUORVEL_BENCH_RUNS_NODE ?? 60);
const WARMUP = 15;

let seed = 7;
const random = () => {
  seed = (seed * 1_103_515_245 + 12_345) % 2_147_483_648;
  return seed / 2_147_483_648;
};
const pick = (list) => list[Math.floor(random() * list.length)];
const chance = (p) => random() < p;

const now = new Date(2026, 2, 11, 10, 30);
const today = localDayOf(now);
const at = (hoursAgo) => new Date(now.getTime() - hoursAgo * 3_600_000).toISOString();
const near = (spread) => addDays(today, Math.floor(random() * 2 * spread) - spread);
const TAGS = ["run", "read", "work", "home", "swim", "write", "errands", "health"];
const EFFORT = ["exercise", "work", "chore", "learning", "admin", "creative"];
const tags = () => TAGS.filter(() => chance(0.15)).map((name) => ({ name, color: "#888888" }));

function makeTasks() {
  const tasks = [];
  for (let id = 1; id <= TASKS; id += 1) {
    const completed = chance(0.4);
    const recurring = chance(0.1);
    tasks.push({
      id,
      title: `Task ${id} ${pick(["gym", "call", "draft", "tidy"])}`,
      is_completed: completed,
      completed_at: completed ? at(random() * 24 * 120) : null,
      is_dropped: chance(0.03),
      created_at: at(random() * 24 * 400),
      parent_todo_id: id > 200 && chance(0.15) ? Math.floor(random() * 200) + 1 : null,
      due_date: chance(0.5) ? near(30) : null,
      due_time: chance(0.2) ? "09:30" : null,
      someday: chance(0.05),
      pinned_to_today_date: chance(0.02) ? near(2) : null,
      recurrence: recurring
        ? {
            type: "daily",
            start_date: near(100),
            last_occurrence_date: chance(0.7) ? near(7) : null,
          }
        : null,
      next_occurrence_date: recurring ? near(7) : null,
      is_recurring_instance: !recurring && chance(0.05),
      parent_recurring_id: chance(0.05) ? 3 : null,
      hashtags: tags(),
      effort_category: pick(EFFORT),
      duration_minutes: chance(0.6) ? Math.floor(random() * 120) : null,
      deleted_at: null,
    });
  }
  return tasks;
}

function makeLogs() {
  return Array.from({ length: LOGS }, (_, i) => ({
    id: i + 1,
    title: `Log ${i} ${chance(0.2) ? "#run" : ""}`,
    created_at: at(random() * 24 * 400),
    hashtags: tags(),
    duration_minutes: Math.floor(random() * 90),
  }));
}

const tag = (value, operator = "contains_any") => ({ field: "hashtags", operator, value });
const cond = (type, period, target, filters = [], more = {}) => ({
  type,
  period_type: period,
  target_count: target,
  filters,
  ...more,
});

// 20 goals: habits, skills, time-bound and countdown goals, groups and AND/OR runs.
const GOALS = [
  [cond("items_finished", "week", 3, [tag(["run"])])],
  [cond("items_finished", "week", 5, [tag(["read", "write"])])],
  [
    cond("all_items_finished", "week", 1, [
      { field: "item_type", operator: "eq", value: "recurring" },
    ]),
  ],
  [
    cond("items_finished", "month", 30, [
      { field: "effort_category", operator: "eq", value: "exercise" },
    ]),
  ],
  [cond("logs_created", "week", 10, [tag(["run"])])],
  [cond("logs_created", "year", 200, [{ field: "duration_minutes", operator: "gte", value: 30 }])],
  [cond("items_created", "day", 2, [], { period_interval: 7 })],
  [
    cond("items_finished", "week", 10, [
      tag(["work"]),
      { field: "finished_on_time", operator: "eq", value: true },
    ]),
  ],
  [cond("all_items_finished", null, 1, [tag(["home"])])],
  [
    cond("items_finished", "week", 3, [tag(["swim"])]),
    cond("logs_created", "week", 3, [tag(["swim"])], { logic_op: "OR" }),
  ],
  [
    cond("items_finished", "month", 8, [tag(["health"])]),
    cond("items_finished", "month", 4, [tag(["run"])]),
  ],
  [
    {
      type: "group",
      inner_logic: "OR",
      conditions: [
        cond("items_finished", "week", 2, [tag(["read"])]),
        cond("logs_created", "week", 2, [tag(["read"])]),
      ],
    },
    cond("items_finished", "week", 1, [tag(["write"])], { logic_op: "AND" }),
  ],
  [
    cond("items_finished", "week", 4, [
      { field: "completed_at", operator: "between", value: [5, 9] },
    ]),
  ],
  [cond("items_finished", "week", 2, [{ field: "contains_word", operator: "eq", value: "gym" }])],
  [cond("items_finished", "year", 50, [{ field: "item_type", operator: "eq", value: "quorvel" }])],
  [cond("items_created", "month", 20, [tag(["errands"])], { filter_logic: "OR" })],
  [
    cond("all_items_finished", "month", 1, [
      { field: "item_type", operator: "eq", value: "today" },
    ]),
  ],
  [cond("items_finished", "day", 3, [tag(["run", "swim"], "contains_all")])],
].map((conditions, i) => ({
  id: i + 1,
  title: `Goal ${i + 1}`,
  goal_type: i === 16 ? "ending" : "ongoing",
  end_date: i === 16 ? addDays(today, 20) : null,
  conditions,
  condition_logic: "AND",
  created_at: at(24 * 30),
}));
GOALS.push(
  {
    id: 19,
    title: "Race",
    goal_type: "ending",
    end_date: addDays(today, 40),
    conditions: [cond("all_items_finished", null, 1, [tag(["run"])])],
    condition_logic: "AND",
  },
  {
    id: 20,
    title: "Holiday",
    goal_type: "ending",
    end_date: addDays(today, 90),
    conditions: [],
    condition_logic: "AND",
  },
);

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

const tasks = makeTasks();
const logItems = makeLogs();
console.log(
  `goal evaluation: ${GOALS.length} goals over ${TASKS} tasks and ${LOGS} log items, ${RUNS} runs (context built in each run)`,
);
for (const [label, preferences] of [
  ["zone name Europe/Prague", { timezone_name: "Europe/Prague", week_start_day: "monday" }],
  ["device zone", { week_start_day: "sunday" }],
]) {
  const wall = [];
  const cpu = [];
  let progress = [];
  for (let run = 0; run < WARMUP + RUNS; run += 1) {
    const cpu0 = process.cpuUsage();
    const t0 = performance.now();
    const context = createEvaluationContext({ tasks, logItems, now, preferences });
    const evaluated = evaluateGoals(GOALS, context);
    const t1 = performance.now();
    const used = process.cpuUsage(cpu0);
    if (run < WARMUP) continue;
    progress = evaluated.map((goal) => goal.progress_pct);
    wall.push(t1 - t0);
    cpu.push((used.user + used.system) / 1000);
  }
  console.log(
    `  ${label}: median ${median(wall).toFixed(2)} ms per run (budget 50 ms), fastest ${Math.min(...wall).toFixed(2)} ms; median CPU ${median(cpu).toFixed(2)} ms; progress ${progress.join(" ")}`,
  );
}
console.log(`  load average ${os.loadavg()[0].toFixed(1)} on ${os.availableParallelism()} cores`);
