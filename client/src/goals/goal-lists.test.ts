// The goal reads over the real local store (in memory) and the real stand-in service: the
// active list is kept per scope, stands in when the service cannot be reached, and is then
// evaluated over the local tasks and log items, giving what the service reports once they sync.

import { QueryClient } from "@tanstack/react-query";
import { beforeEach, describe, expect, inject, it } from "vitest";
import {
  createDevice,
  registerAccount,
  type Account,
  type Device,
} from "../../test/offline-device";
import { encryptField } from "../offline/encryption";
import { readFocusGoals } from "../offline/snapshot-caches";
import { bootstrapOfflineCache } from "../offline/pull";
import { createOfflineLogItem, createOfflineTodo, updateOfflineTodo } from "../offline/repository";
import { readOfflineWorkItems } from "../offline/reads";
import { pushAndPull } from "../offline/sync-pass";
import { offlineFirstQuery } from "../offline/sync-runner/offline-first-query";
import type { Goal } from "@quorvel/domain";
import { goalApi } from "./api";
import { goalListOptions, missingItemsOptions, type GoalReadDeps } from "./goal-lists";
import { readLocalGoals, type LocalSources } from "./local-evaluation";

const ORIGIN = inject("serviceOrigin");
const unreachable = () => Promise.reject(new TypeError("Failed to fetch"));

let account: Account;
let device: Device;

const RUNS_PER_WEEK = {
  title: "3 × #run per week",
  goal_type: "ongoing",
  condition_logic: "AND",
  conditions: [
    {
      type: "group",
      inner_logic: "AND",
      conditions: [
        {
          type: "items_finished",
          target_count: 3,
          period_type: "week",
          period_interval: 1,
          filters: [{ field: "hashtags", operator: "contains_any", value: ["run"] }],
        },
      ],
    },
  ],
};

const WORD_FILTER = {
  title: "Two swims in total",
  goal_type: "ongoing",
  condition_logic: "AND",
  conditions: [
    {
      type: "items_finished",
      target_count: 2,
      period_type: "month",
      filters: [{ field: "contains_word", operator: "eq", value: "swim" }],
    },
  ],
};

function sources(session = { key: null as string | null, salt: null as string | null }) {
  return {
    readScope: (userId, scope) => readFocusGoals(userId, scope),
    readWork: (userId) => readOfflineWorkItems(userId),
    preferences: async () => ({ week_start_day: "monday" }),
    session: () => session,
    now: () => new Date(),
  } satisfies LocalSources;
}

function deps(request = account.request, local = sources()): GoalReadDeps {
  return {
    api: goalApi(request),
    local,
    save: async (userId, scope, goals) => {
      const { writeFocusGoals } = await import("../offline/snapshot-caches");
      await writeFocusGoals(userId, scope, goals);
    },
    keptUserId: async () => account.userId,
  };
}

async function readActive(options: GoalReadDeps) {
  const queries = offlineFirstQuery(goalListOptions("selected", account.userId, true, options));
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  return client.fetchQuery(queries.online);
}

async function createActiveGoal(body: object): Promise<Goal> {
  const api = goalApi(account.request);
  const goal = await api.create(body);
  await api.setSelected([goal.id]);
  return goal;
}

const now = () => new Date().toISOString();

async function finishRun(title: string, tags = ["run"]) {
  const { todo } = await createOfflineTodo(account.userId, {
    title,
    hashtags: tags.map((name) => ({ name })),
  });
  await updateOfflineTodo(account.userId, todo.id, { is_completed: true, completed_at: now() });
}

const progressOf = (goal: Goal | undefined) => ({
  progress_pct: goal?.progress_pct,
  condition_results: goal?.condition_results,
  last_progress_at: goal?.last_progress_at,
});

beforeEach(async () => {
  account = await registerAccount(ORIGIN);
  device = createDevice(account);
  device.use();
  await bootstrapOfflineCache(account.user);
});

describe("the active goals", () => {
  it("keeps the service's answer, and offline evaluates the kept goals over the local store", async () => {
    const goal = await createActiveGoal(RUNS_PER_WEEK);
    const online = await readActive(deps());
    expect(online.map((g) => [g.id, g.progress_pct])).toEqual([[goal.id, 0]]);
    expect((await readFocusGoals(account.userId, "selected")).map((g) => g.id)).toEqual([goal.id]);

    // Offline: a #run task finished and one without the tag; two #run log items do not count for
    // a goal of finished items.
    await finishRun("Morning run");
    await finishRun("Swim", ["swim"]);
    await createOfflineLogItem(account.userId, { title: "Evening #run" });
    const offline = await readActive(deps(unreachable));
    expect(offline).toHaveLength(1);
    expect(offline[0]).toMatchObject({ id: goal.id, _offline: true });
    const [result] = offline[0]?.condition_results ?? [];
    expect(result).toMatchObject({ kind: "group", conditions: [{ actual: 1, target: 3 }] });
    expect(offline[0]?.progress_pct).toBe(33);

    // Once the changes are pushed, the service reports what the device worked out; the time of
    // the last progress is the service's completion time, which the pull brings to the device.
    await pushAndPull(account.userId);
    const [service] = await goalApi(account.request).selected();
    expect(service?.condition_results).toEqual(offline[0]?.condition_results);
    expect(service?.progress_pct).toBe(offline[0]?.progress_pct);
    const [synced] = await readLocalGoals(account.userId, "selected", sources());
    expect(progressOf(synced)).toEqual(progressOf(service));
  });

  it("is an empty list offline when nothing is kept, and a refusal is an error", async () => {
    expect(await readActive(deps(unreachable))).toEqual([]);
    const refused = () => Promise.reject(Object.assign(new Error("boom"), { status: 500 }));
    await expect(readActive(deps(refused))).rejects.toThrow("boom");
  });

  it("reads private titles only with the passphrase: a locked title matches no word", async () => {
    const goal = await createActiveGoal(WORD_FILTER);
    await readActive(deps());
    const salt = "00112233445566778899aabbccddeeff";
    const title = await encryptField("correct horse", "Long swim", salt);
    const { todo } = await createOfflineTodo(account.userId, { title, privacy: "private" });
    await updateOfflineTodo(account.userId, todo.id, { is_completed: true, completed_at: now() });

    const locked = await readLocalGoals(account.userId, "selected", sources());
    const unlocked = await readLocalGoals(
      account.userId,
      "selected",
      sources({ key: "correct horse", salt }),
    );
    expect([locked[0]?.id, locked[0]?.progress_pct]).toEqual([goal.id, 0]);
    expect(unlocked[0]?.progress_pct).toBe(50);
  });
});

describe("the missing items", () => {
  it("answers from the kept goal when the service cannot be reached", async () => {
    const goal = await createActiveGoal(RUNS_PER_WEEK);
    await readActive(deps());
    await createOfflineTodo(account.userId, {
      title: "Run by the river",
      hashtags: [{ name: "run" }],
    });
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
    const offline = await client.fetchQuery(
      missingItemsOptions(goal.id, account.userId, deps(unreachable)),
    );
    expect(offline.conditions[0]).toMatchObject({
      kind: "group",
      conditions: [{ actual: 0, target: 3, remaining: 3 }],
    });
    const unknown = await client.fetchQuery(
      missingItemsOptions(goal.id + 1000, account.userId, deps(unreachable)),
    );
    expect(unknown).toEqual({ conditions: [] });
  });
});
