// The goal requests, one function each, over the API client (injected so tests can point it at
// a real stand-in). Answers are read defensively: a list that is not a list is empty.

import type { Goal, MissingItems } from "@quorvel/domain";
import { apiRequest, type ApiRequest } from "../lib/api";

/** The fields a goal is created or updated with. */
export type GoalBody = Partial<Omit<Goal, "id">>;

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

const hasId = (value: unknown): value is Goal => isRecord(value) && typeof value.id === "number";

export function goalsIn(answer: unknown): Goal[] {
  const list = isRecord(answer) ? answer.goals : undefined;
  return Array.isArray(list) ? list.filter(hasId) : [];
}

function goalIn(answer: unknown): Goal {
  const goal = isRecord(answer) ? answer.goal : undefined;
  if (!hasId(goal)) throw new Error("The service answered without a goal");
  return goal;
}

const json = (method: string, body?: unknown) => ({
  method,
  ...(body === undefined ? {} : { body: JSON.stringify(body) }),
});

export function goalApi(request: ApiRequest = apiRequest) {
  return {
    library: async () => goalsIn(await request("/goals")),
    goal: async (id: number) => goalIn(await request(`/goals/${id}`)),
    selected: async () => goalsIn(await request("/goals/selected")),
    archived: async () => goalsIn(await request("/goals/archived")),
    marketplace: async () => goalsIn(await request("/goals/marketplace")),
    missing: async (id: number): Promise<MissingItems> => {
      const answer = await request(`/goals/${id}/missing`);
      const conditions = isRecord(answer) ? answer.conditions : undefined;
      return { conditions: Array.isArray(conditions) ? conditions : [] };
    },
    create: async (body: GoalBody) => goalIn(await request("/goals", json("POST", body))),
    update: (id: number, body: GoalBody) => request(`/goals/${id}`, json("PATCH", body)),
    remove: (id: number) => request(`/goals/${id}`, json("DELETE")),
    reorder: (ids: number[]) => request("/goals/reorder", json("PUT", { goal_ids: ids })),
    adopt: async (sourceId: number, values: Record<string, unknown>) =>
      goalIn(
        await request(
          "/goals/import",
          json("POST", { source_goal_id: sourceId, configurable_values: values }),
        ),
      ),
    configure: (id: number, values: Record<string, unknown>) =>
      request(`/goals/${id}/configuration`, json("PATCH", { configurable_values: values })),
    setSelected: (ids: number[]) =>
      request("/goals/selected", json("PUT", { selections: ids.map((goal_id) => ({ goal_id })) })),
    archive: (id: number) => request(`/goals/${id}/archive`, json("POST")),
    restore: (id: number) => request(`/goals/${id}/restore`, json("POST")),
    publish: (id: number) => request(`/goals/${id}`, json("PATCH", { is_public: true })),
  };
}

export type GoalApi = ReturnType<typeof goalApi>;
