// Times one full rebuild of the home screen's task view in Node: the list assembly from stored
// records, the section builder over the open tasks and the day rows. 10,000 top-level tasks,
// 2,000 of them recurring and 3,000 carrying one to three subtasks. Prints medians; never fails.
// Runs on the compiled package (npm run bench builds it first).

import os from "node:os";
import {
  addDays,
  assembleTodoLists,
  buildDayRows,
  buildSections,
  isOpenTodo,
  localDayOf,
} from "../dist/index.js";

const TASKS = 10_000;
const RECURRING = 2_000;
const WITH_SUBTASKS = 3_000;
const RUNS = Number(process.env.QUORVEL_BENCH_RUNS_NODE ?? 60);
const WARMUP = 15;

// A small deterministic generator, so every run times the same data.
let seed = 42;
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

function rule(i) {
  const base = {
    interval: pick([1, 1, 1, 2, 3]),
    start_date: near(400),
    end_type: pick(["never", "never", "after_occurrences", "by_date"]),
    end_after_occurrences: 50,
    end_by_date: near(200),
    occurrences_completed: Math.floor(random() * 10),
    last_occurrence_date: chance(0.8) ? near(10) : null,
  };
  switch (i % 4) {
    case 0:
      return { ...base, type: "daily" };
    case 1:
      return { ...base, type: "weekly", weekly_days: [1, 3, 5].filter(() => chance(0.6)) };
    case 2:
      return chance(0.5)
        ? { ...base, type: "monthly", monthly_type: "day_of_month", monthly_day: 1 + (i % 31) }
        : {
            ...base,
            type: "monthly",
            monthly_type: "relative",
            monthly_ordinal: "last",
            monthly_weekday: "weekday",
          };
    default:
      return {
        ...base,
        type: "yearly",
        yearly_type: "absolute",
        yearly_month: 1 + (i % 12),
        yearly_day: 1 + (i % 28),
      };
  }
}

const tags = ["work", "home", "Health", "errands", "reading"].map((name) => ({
  name,
  color: "#888888",
}));

function record(id, fields) {
  return {
    id,
    client_id: `c-${id}`,
    user_id: 1,
    title: `Task ${id} #work`,
    description: null,
    item_type: "todo",
    is_completed: false,
    completed_at: null,
    is_dropped: false,
    dropped_at: null,
    created_at: at(random() * 24 * 90),
    position: Math.floor(random() * 500),
    parent_todo_id: null,
    subtask_position: null,
    due_date: null,
    due_time: null,
    finish_between_start: null,
    finish_between_end: null,
    pinned_to_today_date: null,
    someday: false,
    is_stale: chance(0.3),
    hide_from_agenda: chance(0.05),
    recurrence: null,
    privacy: chance(0.1) ? "private" : "normal",
    hashtags: tags.filter(() => chance(0.2)),
    mentions: [],
    sync_revision: 3,
    syncStatus: "synced",
    pendingFields: [],
    deleted_at: null,
    ...fields,
  };
}

function makeRecords() {
  const records = [];
  let nextId = 1;
  for (let i = 0; i < TASKS; i += 1) {
    const id = nextId++;
    const fields = {};
    if (i < RECURRING) fields.recurrence = rule(i);
    else {
      const kind = random();
      if (kind < 0.35) fields.due_date = near(20);
      else if (kind < 0.45)
        Object.assign(fields, { finish_between_start: near(5), finish_between_end: near(10) });
      else if (kind < 0.5) fields.someday = true;
      else if (kind < 0.55) fields.item_type = "link";
      else if (kind < 0.6) fields.pinned_to_today_date = near(3);
      else if (kind < 0.63) fields.sharer_display_name = "Ann";
    }
    const state = random();
    if (state < 0.15)
      Object.assign(fields, {
        is_completed: true,
        completed_at: at(random() * 24 * 60),
        position: null,
      });
    else if (state < 0.2)
      Object.assign(fields, {
        is_dropped: true,
        dropped_at: at(random() * 24 * 60),
        position: null,
      });
    records.push(record(id, fields));
    if (i >= TASKS - WITH_SUBTASKS) {
      const count = 1 + Math.floor(random() * 3);
      for (let s = 0; s < count; s += 1) {
        records.push(
          record(nextId++, {
            parent_todo_id: id,
            subtask_position: chance(0.8) ? s : null,
            is_completed: chance(0.3),
            pinned_to_today_date: chance(0.05) ? near(2) : null,
            mentions: chance(0.05) ? [{ id: 2, display_name: "Ann" }] : [],
          }),
        );
      }
    }
  }
  // Tombstones the assembly must skip.
  for (let i = 0; i < 200; i += 1) records.push(record(nextId++, { deleted_at: at(1) }));
  return records;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

const records = makeRecords();
const logItems = [{ privacy: "normal" }, { privacy: "private" }];
const phases = { assembly: [], sections: [], rows: [], total: [], cpu: [] };
let rowCount = 0;
for (let run = 0; run < WARMUP + RUNS; run += 1) {
  const cpu0 = process.cpuUsage();
  const t0 = performance.now();
  const lists = assembleTodoLists(records, now);
  const open = lists.active.filter(isOpenTodo);
  const t1 = performance.now();
  const { sections } = buildSections({ tasks: open, today, logItems, encryptionKeyMissing: true });
  const t2 = performance.now();
  rowCount = buildDayRows(sections, today).length;
  const t3 = performance.now();
  const cpu = process.cpuUsage(cpu0);
  if (run < WARMUP) continue;
  phases.assembly.push(t1 - t0);
  phases.sections.push(t2 - t1);
  phases.rows.push(t3 - t2);
  phases.total.push(t3 - t0);
  phases.cpu.push((cpu.user + cpu.system) / 1000);
}

const ms = (values) => median(values).toFixed(2);
console.log(
  `task list rebuild: ${TASKS} tasks (${RECURRING} recurring, ${WITH_SUBTASKS} with subtasks; ${records.length} stored records), ${rowCount} day rows, ${RUNS} runs`,
);
console.log(
  `  median per full rebuild: ${ms(phases.total)} ms (budget 10 ms)  —  assembly ${ms(phases.assembly)} ms, sections ${ms(phases.sections)} ms, day rows ${ms(phases.rows)} ms`,
);
// On a busy machine the wall time includes waiting for a core; the process's CPU time does not.
console.log(
  `  median CPU time per rebuild: ${ms(phases.cpu)} ms; load average ${os.loadavg()[0].toFixed(1)} on ${os.availableParallelism()} cores`,
);
