// Goals on the service: only the owner reads, changes, archives or adopts a private goal; the
// library, active and archived lists in their orders, evaluated from the owner's own tasks and
// log items; bad definitions refused whole with the field named; the public store and adoption
// of a copy with one's own values.

import { randomUUID } from "node:crypto";
import { localDayOf } from "@quorvel/domain";
import { describe, expect, it } from "vitest";
import { API, errorDetail, insertSignedInUser, serverFixture } from "./helpers.js";

const server = serverFixture({ assessTasks: false });

type Headers = Record<string, string>;
type Goal = Record<string, unknown> & { id: number };
interface User {
  id: number;
  headers: Headers;
}

let serial = 0;
const newUser = (name = `Person ${serial + 1}`): User =>
  insertSignedInUser(server.app.db, `goals-${++serial}@example.test`, name);

async function call(
  user: User,
  method: "GET" | "POST" | "PATCH" | "PUT" | "DELETE",
  url: string,
  payload?: unknown,
) {
  const response = await server.app.inject({
    method,
    url: API + url,
    headers:
      payload === undefined
        ? user.headers
        : { ...user.headers, "content-type": "application/json" },
    ...(payload === undefined
      ? {}
      : { payload: typeof payload === "string" ? payload : JSON.stringify(payload) }),
  });
  return { status: response.statusCode, body: response.json() as Record<string, unknown> };
}

const runsPerWeek = (target = 3) => ({
  title: "Run",
  goal_type: "ongoing",
  condition_logic: "AND",
  conditions: [
    {
      type: "group",
      inner_logic: "AND",
      logic_op: null,
      conditions: [
        {
          type: "items_finished",
          target_count: target,
          period_type: "week",
          period_interval: 1,
          filter_logic: "AND",
          filters: [{ field: "hashtags", operator: "contains_any", value: ["run"] }],
        },
      ],
    },
  ],
});

async function createGoal(user: User, body: object = runsPerWeek()): Promise<Goal> {
  const { status, body: answer } = await call(user, "POST", "/goals", body);
  expect(status, JSON.stringify(answer)).toBe(200);
  return answer.goal as Goal;
}

async function push(user: User, entityType: "todo" | "log_item", patch: object) {
  const { status, body } = await call(user, "POST", "/sync/push", {
    operations: [
      {
        operation_id: randomUUID(),
        entity_type: entityType,
        operation: "create",
        entity_client_id: randomUUID(),
        patch,
      },
    ],
  });
  expect(status, JSON.stringify(body)).toBe(200);
}

const ids = (goals: unknown) => (goals as Goal[]).map((goal) => goal.id);
const listOf = async (user: User, list: string) =>
  (await call(user, "GET", `/goals${list}`)).body.goals as Goal[];

describe("another person's goals", () => {
  it("are not found by any request that reads, changes, archives, selects or adopts them", async () => {
    const ann = newUser("Ann");
    const bob = newUser("Bob");
    const goal = await createGoal(ann);
    await call(ann, "PUT", "/goals/selected", { selections: [{ goal_id: goal.id }] });
    const before = (await call(ann, "GET", `/goals/${goal.id}`)).body.goal;

    const attempts: [string, "GET" | "POST" | "PATCH" | "PUT" | "DELETE", string, unknown?][] = [
      ["read", "GET", `/goals/${goal.id}`],
      ["missing items", "GET", `/goals/${goal.id}/missing`],
      ["update", "PATCH", `/goals/${goal.id}`, { title: "Mine now" }],
      ["publish", "PATCH", `/goals/${goal.id}`, { is_public: true }],
      ["configure", "PATCH", `/goals/${goal.id}/configuration`, { configurable_values: {} }],
      ["archive", "POST", `/goals/${goal.id}/archive`],
      ["restore", "POST", `/goals/${goal.id}/restore`],
      ["delete", "DELETE", `/goals/${goal.id}`],
      ["adopt", "POST", "/goals/import", { source_goal_id: goal.id }],
      ["reorder", "PUT", "/goals/reorder", { goal_ids: [goal.id] }],
      ["select", "PUT", "/goals/selected", { selections: [{ goal_id: goal.id }] }],
    ];
    for (const [name, method, url, payload] of attempts) {
      const answer = await call(bob, method, url, payload);
      expect(answer.status, `${name}: ${JSON.stringify(answer.body)}`).toBe(404);
      expect(errorDetail(answer.body).code).toBe("goals.error.notFound");
    }
    for (const list of ["", "/selected", "/archived"]) {
      expect(await listOf(bob, list), list).toEqual([]);
    }
    // Ann's goal is as it was: not renamed, published, archived, deleted or deselected.
    const after = await call(ann, "GET", `/goals/${goal.id}`);
    expect(after.body.goal).toEqual(before);
    expect(ids(await listOf(ann, "/selected"))).toEqual([goal.id]);
    expect(ids(await listOf(bob, "/marketplace"))).not.toContain(goal.id);
    const anonymous = await server.app.inject({ method: "GET", url: `${API}/goals/${goal.id}` });
    expect(anonymous.statusCode).toBe(401);
  });

  it("refuses a whole reorder or selection that names one foreign goal among own ones", async () => {
    const ann = newUser();
    const bob = newUser();
    const [first, second] = [await createGoal(ann), await createGoal(ann)];
    const foreign = await createGoal(bob);
    await call(ann, "PUT", "/goals/selected", { selections: [{ goal_id: second.id }] });

    const reorder = await call(ann, "PUT", "/goals/reorder", {
      goal_ids: [second.id, foreign.id, first.id],
    });
    expect(reorder.status).toBe(404);
    const select = await call(ann, "PUT", "/goals/selected", {
      selections: [{ goal_id: first.id }, { goal_id: foreign.id }],
    });
    expect(select.status).toBe(404);
    expect(ids(await listOf(ann, ""))).toEqual([first.id, second.id]);
    expect(ids(await listOf(ann, "/selected"))).toEqual([second.id]);
    expect((await call(bob, "GET", `/goals/${foreign.id}`)).body.goal).toMatchObject({
      position: 0,
    });
  });

  it("reads a published goal of someone else as its definition, without their progress", async () => {
    const ann = newUser();
    const bob = newUser();
    await push(ann, "todo", { title: "Morning run #run", hashtags: ["run"], is_completed: true });
    const goal = await createGoal(ann);
    expect(goal.progress_pct).toBe(33);
    await call(ann, "PATCH", `/goals/${goal.id}`, { is_public: true });
    const read = await call(bob, "GET", `/goals/${goal.id}`);
    expect(read.status).toBe(200);
    expect(read.body.goal).toMatchObject({ id: goal.id, title: "Run", is_public: true });
    expect(read.body.goal).not.toHaveProperty("progress_pct");
    // Still closed to changes and to the missing-items answer.
    expect((await call(bob, "PATCH", `/goals/${goal.id}`, { title: "x" })).status).toBe(404);
    expect((await call(bob, "GET", `/goals/${goal.id}/missing`)).status).toBe(404);
  });
});

describe("the lists and their orders", () => {
  it("evaluate the owner's items; selection, library order, archive and restore", async () => {
    const ann = newUser();
    const bob = newUser();
    await push(ann, "log_item", {
      title: "Run #run",
      hashtags: ["run"],
      logged_date: "2026-12-14",
    });
    await push(ann, "log_item", { title: "Run again #run", hashtags: ["run"] });
    await push(ann, "todo", { title: "Intervals #run", hashtags: ["run"], is_completed: true });
    // Bob's finished runs never count for Ann.
    await push(bob, "todo", { title: "Bob's run #run", hashtags: ["run"], is_completed: true });
    const tasks = await createGoal(ann, runsPerWeek(3));
    const logs = await createGoal(ann, {
      ...runsPerWeek(2),
      title: "Logged runs",
      conditions: [{ ...runsPerWeek(2).conditions[0]?.conditions[0], type: "logs_created" }],
    });
    const third = await createGoal(ann, { ...runsPerWeek(), title: "Third" });

    expect(tasks).toMatchObject({ progress_pct: 33, is_expired: false });
    expect(tasks.condition_results).toEqual([
      expect.objectContaining({ kind: "group", progress_pct: 33, met: false }),
    ]);
    expect(logs).toMatchObject({ progress_pct: 100, last_progress_at: expect.any(String) });

    expect(await listOf(ann, "/selected")).toEqual([]);
    await call(ann, "PUT", "/goals/selected", {
      selections: [{ goal_id: third.id }, { goal_id: tasks.id }],
    });
    expect(ids(await listOf(ann, "/selected"))).toEqual([third.id, tasks.id]);
    expect((await listOf(ann, "/selected"))[1]).toMatchObject({ progress_pct: 33 });

    const reorder = await call(ann, "PUT", "/goals/reorder", { goal_ids: [third.id, logs.id] });
    expect(reorder.status).toBe(200);
    expect(ids(await listOf(ann, ""))).toEqual([third.id, logs.id, tasks.id]);

    const archived = await call(ann, "POST", `/goals/${third.id}/archive`);
    expect(archived.body.goal).toMatchObject({ is_archived: true });
    expect(ids(await listOf(ann, "/selected"))).toEqual([tasks.id]);
    expect(ids(await listOf(ann, "/archived"))).toEqual([third.id]);
    expect(ids(await listOf(ann, ""))).toEqual([third.id, logs.id, tasks.id]);
    const refused = await call(ann, "PUT", "/goals/selected", {
      selections: [{ goal_id: third.id }],
    });
    expect(refused.status).toBe(409);

    await call(ann, "POST", `/goals/${third.id}/restore`);
    expect(await listOf(ann, "/archived")).toEqual([]);
    expect(ids(await listOf(ann, "/selected"))).toEqual([tasks.id, third.id]);

    expect((await call(ann, "DELETE", `/goals/${tasks.id}`)).status).toBe(200);
    expect(ids(await listOf(ann, ""))).toEqual([third.id, logs.id]);
    expect((await call(ann, "GET", `/goals/${tasks.id}`)).status).toBe(404);
    const repeated = await call(ann, "PUT", "/goals/reorder", { goal_ids: [logs.id, logs.id] });
    expect(repeated.status).toBe(400);
  });

  it("come with the bootstrap, evaluated, for offline reading", async () => {
    const ann = newUser();
    await push(ann, "todo", { title: "Run #run", hashtags: ["run"], is_completed: true });
    const active = await createGoal(ann);
    const old = await createGoal(ann, { ...runsPerWeek(), title: "Old" });
    await call(ann, "PUT", "/goals/selected", { selections: [{ goal_id: active.id }] });
    await call(ann, "POST", `/goals/${old.id}/archive`);
    const { body } = await call(ann, "GET", "/sync/bootstrap");
    const focus = body.focus as Record<string, Goal[]>;
    expect(ids(focus.selected_goals)).toEqual([active.id]);
    expect(focus.selected_goals?.[0]).toMatchObject({ progress_pct: 33 });
    expect(ids(focus.archived_goals)).toEqual([old.id]);
  });

  it("answer the missing items of a goal from the owner's open tasks", async () => {
    const ann = newUser();
    await push(ann, "todo", { title: "Long run #run", hashtags: ["run"] });
    await push(ann, "todo", { title: "Swim #swim", hashtags: ["swim"] });
    const goal = await createGoal(ann, runsPerWeek(2));
    const { body } = await call(ann, "GET", `/goals/${goal.id}/missing`);
    const group = (body.conditions as Record<string, unknown>[])[0];
    expect(group).toMatchObject({ item_index: 0, kind: "group", inner_logic: "AND" });
    const [entry] = group?.conditions as Record<string, unknown>[];
    expect(entry).toMatchObject({ type: "items_finished", actual: 0, target: 2, remaining: 2 });
    expect((entry?.matching_items as { title: string }[]).map((item) => item.title)).toEqual([
      "Long run #run",
    ]);
  });
});

describe("private items", () => {
  it("count by their plain fields but never by the encrypted title", async () => {
    const ann = newUser();
    const token = "gAAAAABrunwordrunwordrunwordrunword";
    await push(ann, "todo", {
      title: token,
      privacy: "private",
      hashtags: ["run"],
      is_completed: true,
    });
    const byTag = await createGoal(ann, runsPerWeek(1));
    const byWord = await createGoal(ann, {
      ...runsPerWeek(1),
      conditions: [
        {
          type: "items_finished",
          target_count: 1,
          period_type: "week",
          filters: [{ field: "contains_word", operator: "eq", value: "runword" }],
        },
      ],
    });
    expect(byTag.progress_pct).toBe(100);
    expect(byWord.progress_pct).toBe(0);
  });

  it("are listed among the missing items under their stored title, for the owner's device to read", async () => {
    const ann = newUser();
    const bob = newUser();
    const token = "gAAAAABopentask";
    const due = localDayOf(new Date());
    await push(ann, "todo", { title: token, privacy: "private", hashtags: ["run"], due_date: due });
    await push(bob, "todo", { title: "Plain run", hashtags: ["run"], due_date: due });
    const goal = await createGoal(ann, runsPerWeek(1));
    // The same task in plain gives a hint; the encrypted title gives none.
    expect((await createGoal(bob, runsPerWeek(1))).next_hint).toMatchObject({ title: "Plain run" });
    expect(goal.next_hint).toBeNull();
    const { body } = await call(ann, "GET", `/goals/${goal.id}/missing`);
    const [group] = body.conditions as { conditions: { matching_items: { title: string }[] }[] }[];
    expect(group?.conditions[0]?.matching_items.map((item) => item.title)).toEqual([token]);
  });
});

describe("bad definitions", () => {
  const goalWith = (conditions: unknown, extra: object = {}) => ({
    ...runsPerWeek(),
    conditions,
    ...extra,
  });
  const condition = (extra: object) => ({
    type: "items_finished",
    target_count: 1,
    period_type: "week",
    ...extra,
  });
  const many = Array.from({ length: 10_000 }, () => condition({}));

  it.each([
    ["text that is not JSON", '{"title": "Run", conditions: [', "JSON"],
    ["a title that is blank", { ...runsPerWeek(), title: "  " }, '"title"'],
    [
      "an unknown condition type",
      goalWith([condition({ type: "pages_read" })]),
      '"conditions.0.type"',
    ],
    [
      "a hashtag filter whose value is text",
      goalWith([
        condition({ filters: [{ field: "hashtags", operator: "contains_any", value: "run" }] }),
      ]),
      '"conditions.0.filters.0.value"',
    ],
    [
      "an hour filter out of range",
      goalWith([
        condition({ filters: [{ field: "created_at", operator: "between", value: [6, 24] }] }),
      ]),
      '"conditions.0.filters.0.value"',
    ],
    [
      "a group nested in a group",
      goalWith([{ type: "group", conditions: [condition({}), { type: "group", conditions: [] }] }]),
      '"conditions.0.conditions.1"',
    ],
    ["10,000 conditions", goalWith(many), "at most 100 conditions, this one has 10000"],
    [
      "a configurable value of the wrong type",
      {
        ...runsPerWeek(),
        configurable_fields: [
          {
            key: "target",
            label: "Target",
            value_type: "number",
            default_value: 3,
            bindings: [
              { path: "conditions.0.conditions.0.target_count", mode: "replace", template: null },
            ],
          },
        ],
        configurable_values: { target: "three" },
      },
      '"configurable_values.target"',
    ],
    ["an unknown field", { ...runsPerWeek(), colour: "red" }, '"colour"'],
    [
      "a binding path outside the goal",
      {
        ...runsPerWeek(),
        configurable_fields: [
          {
            key: "x",
            label: "X",
            value_type: "text",
            bindings: [{ path: "__proto__.polluted", mode: "replace", template: null }],
          },
        ],
      },
      '"configurable_fields.0.bindings.0.path"',
    ],
  ])("refuses %s with a message naming it, and saves nothing", async (_name, body, named) => {
    const ann = newUser();
    const answer = await call(ann, "POST", "/goals", body);
    expect(answer.status).toBe(400);
    expect(errorDetail(answer.body).message).toContain(named);
    expect(await listOf(ann, "")).toEqual([]);
  });

  // Each filter field with a value the editor sends (accepted) and one of the wrong type (refused).
  it.each([
    ["hashtags", "contains_all", [], "run"],
    ["effort_category", "eq", "exercise", "gym"],
    ["finished_on_time", "eq", false, "yes"],
    ["contains_word", "eq", "report", 3],
    ["item_type", "eq", "quorvel", "weekly"],
    ["duration_minutes", "gte", 30, "30"],
    ["duration_minutes", "between", [0, 0], [10]],
    ["created_at", "lte", 23, 7.5],
    ["completed_at", "between", [6, 9], [6, "9"]],
  ])("takes a %s filter (%s) of the right type only", async (field, operator, good, bad) => {
    const ann = newUser();
    const body = (value: unknown) =>
      goalWith([condition({ filters: [{ field, operator, value }] })]);
    expect((await call(ann, "POST", "/goals", body(good))).status).toBe(200);
    const refused = await call(ann, "POST", "/goals", body(bad));
    expect(refused.status).toBe(400);
    expect(errorDetail(refused.body).message).toContain('"conditions.0.filters.0.value"');
    expect(await listOf(ann, "")).toHaveLength(1);
  });

  it.each([
    ["text", "five", 5],
    ["number", 5, "5"],
    ["boolean", true, "true"],
    ["date", "2026-12-31", "2026-02-30"],
    ["choice", "exercise", { value: "exercise" }],
    ["period_type", "month", "fortnight"],
    ["tags", ["run", "gym"], "run, gym"],
    ["number_range", [10, 30], [10, "30"]],
  ])("takes a configurable %s value of its type only", async (type, good, bad) => {
    const ann = newUser();
    const body = (value: unknown) => ({
      ...runsPerWeek(),
      configurable_fields: [{ key: "v", label: "V", value_type: type, bindings: [] }],
      configurable_values: { v: value },
    });
    expect((await call(ann, "POST", "/goals", body(good))).status).toBe(200);
    const refused = await call(ann, "POST", "/goals", body(bad));
    expect(refused.status).toBe(400);
    expect(errorDetail(refused.body).message).toContain(`"configurable_values.v"`);
    expect(errorDetail(refused.body).message).toContain(`type "${type}"`);
  });

  it("refuses a bad update whole, leaving the stored goal as it was", async () => {
    const ann = newUser();
    const goal = await createGoal(ann);
    const answer = await call(ann, "PATCH", `/goals/${goal.id}`, {
      title: "Renamed",
      conditions: [{ type: "group", conditions: [{ type: "group", conditions: [] }] }],
    });
    expect(answer.status).toBe(400);
    expect(errorDetail(answer.body).message).toContain("a group cannot hold another group");
    expect((await call(ann, "GET", `/goals/${goal.id}`)).body.goal).toMatchObject({
      title: "Run",
      conditions: goal.conditions,
    });
  });

  it("answers in the request's language", async () => {
    const ann = newUser();
    const answer = await server.app.inject({
      method: "POST",
      url: `${API}/goals`,
      headers: { ...ann.headers, "x-locale": "cs" },
      payload: goalWith([condition({ type: "nope" })]),
    });
    expect(errorDetail(answer.json()).message).toContain("neznámý typ podmínky");
  });
});

const template = (target: number) => ({
  ...runsPerWeek(target),
  title: "Run 3 times",
  description: "Run {{target}} times a week",
  configurable_fields: [
    {
      key: "target",
      label: "Target",
      value_type: "number",
      required: true,
      default_value: 3,
      bindings: [
        { path: "title", mode: "template", template: "Run {{target}} times" },
        { path: "description", mode: "template", template: "Run {{target}} times a week" },
        { path: "conditions.0.conditions.0.target_count", mode: "replace", template: null },
      ],
    },
    {
      key: "tags",
      label: "Tags",
      value_type: "tags",
      default_value: ["run"],
      bindings: [
        { path: "conditions.0.conditions.0.filters.0.value", mode: "replace", template: null },
      ],
    },
  ],
  configurable_values: { target: target },
});

describe("publishing and adoption", () => {
  it("a second person adopts a published goal by copy with their own values", async () => {
    const ann = newUser("Ann Author");
    const bob = newUser("Bob");
    const source = await createGoal(ann, template(3));
    expect(source).toMatchObject({ title: "Run 3 times", description: "Run 3 times a week" });
    expect((await call(bob, "POST", "/goals/import", { source_goal_id: source.id })).status).toBe(
      404,
    );

    await call(ann, "PATCH", `/goals/${source.id}`, { is_public: true });
    // The store is everyone's: other tests publish too.
    const entry = async () => (await listOf(bob, "/marketplace")).find((g) => g.id === source.id);
    expect(await entry()).toMatchObject({ owner_display_name: "Ann Author", is_added: false });

    await push(bob, "todo", { title: "Jog #jog", hashtags: ["jog"], is_completed: true });
    const adopted = await call(bob, "POST", "/goals/import", {
      source_goal_id: source.id,
      configurable_values: { target: 5, tags: ["jog"] },
    });
    expect(adopted.status, JSON.stringify(adopted.body)).toBe(200);
    const copy = adopted.body.goal as Goal;
    expect(copy).toMatchObject({ title: "Run 5 times", is_public: false, progress_pct: 20 });
    expect(copy.id).not.toBe(source.id);
    expect(copy.configurable_fields).toEqual(source.configurable_fields);
    expect(await entry()).toMatchObject({ is_added: true });

    // The copy is Bob's: changing it leaves Ann's goal alone.
    await call(bob, "PATCH", `/goals/${copy.id}/configuration`, {
      configurable_values: { target: 2 },
    });
    expect((await call(bob, "GET", `/goals/${copy.id}`)).body.goal).toMatchObject({
      title: "Run 2 times",
      progress_pct: 50,
    });
    expect((await call(ann, "GET", `/goals/${source.id}`)).body.goal).toMatchObject({
      title: "Run 3 times",
    });
    // Renamed alone, the title is the new template, filled with the copy's own value.
    await call(bob, "PATCH", `/goals/${copy.id}`, { title: "Jog {{target}}x" });
    expect((await call(bob, "GET", `/goals/${copy.id}`)).body.goal).toMatchObject({
      title: "Jog 2x",
    });

    const wrong = await call(bob, "POST", "/goals/import", {
      source_goal_id: source.id,
      configurable_values: { target: "lots" },
    });
    expect(wrong.status).toBe(400);
    expect(errorDetail(wrong.body).message).toContain('"configurable_values.target"');
    const zero = await call(bob, "PATCH", `/goals/${copy.id}/configuration`, {
      configurable_values: { target: 0 },
    });
    expect(zero.status).toBe(400);
    expect(errorDetail(zero.body).message).toContain("target_count");
    expect(await listOf(bob, "")).toHaveLength(1);

    // Archived or unpublished, it leaves the store and cannot be adopted any more.
    await call(ann, "POST", `/goals/${source.id}/archive`);
    expect(await entry()).toBeUndefined();
    expect((await call(bob, "POST", "/goals/import", { source_goal_id: source.id })).status).toBe(
      404,
    );
  });

  it("adopts a copy of one's own goal, which may be archived", async () => {
    const ann = newUser();
    const own = await createGoal(ann, template(3));
    await call(ann, "POST", `/goals/${own.id}/archive`);
    const copy = await call(ann, "POST", "/goals/import", {
      source_goal_id: own.id,
      configurable_values: { target: 4 },
    });
    expect(copy.body.goal).toMatchObject({ title: "Run 4 times", is_archived: false });
    expect(ids(await listOf(ann, ""))).toEqual([own.id, (copy.body.goal as Goal).id]);
  });
});
