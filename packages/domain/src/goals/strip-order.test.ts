import { describe, expect, it } from "vitest";
import { rankGoalsForStrip, type StripGoal } from "./strip-order.js";

// Noon of a local day, so the local date is the same in every test time zone.
const NOW = new Date(2026, 5, 10, 12, 0);

const goal = (id: number, fields: Partial<StripGoal> = {}): StripGoal => ({ id, ...fields });
const ending = (id: number, end: string, fields: Partial<StripGoal> = {}) =>
  goal(id, { goal_type: "ending", end_date: end, ...fields });

describe("rankGoalsForStrip", () => {
  it.each([
    {
      name: "ending goals within 0–29 days first, nearest first; 30 days is not urgent",
      goals: [ending(1, "2026-07-10"), ending(2, "2026-07-09"), ending(3, "2026-06-10"), goal(4)],
      ids: [3, 2, 1, 4],
    },
    {
      name: "a longer end timestamp is cut to its date",
      goals: [goal(1, { position: 0 }), ending(2, "2026-06-12T23:59:59Z")],
      ids: [2, 1],
    },
    {
      name: "then goals with progress, newest first, then the rest",
      goals: [
        goal(1, { position: 1 }),
        goal(2, { last_progress_at: "2026-06-01T10:00:00Z" }),
        goal(3, { last_progress_at: "2026-06-09T10:00:00" }),
        goal(4, { position: 0 }),
      ],
      ids: [3, 2, 4, 1],
    },
    {
      name: "ties by position (missing last), then id",
      goals: [
        ending(5, "2026-06-15"),
        ending(4, "2026-06-15", { position: 2 }),
        ending(3, "2026-06-15", { position: 1 }),
        goal(9),
        goal(8),
        goal(7, { position: 3 }),
      ],
      ids: [3, 4, 5, 7, 8],
    },
    {
      name: "expired, archived and past-end goals are dropped; an ongoing goal's end date is ignored",
      goals: [
        goal(1, { is_archived: true }),
        goal(2, { is_expired: true }),
        ending(3, "2026-06-09"),
        goal(4, { goal_type: "ongoing", end_date: "2026-06-11" }),
        goal(5, { last_progress_at: "not a time" }),
      ],
      ids: [4, 5],
    },
    {
      name: "at most five",
      goals: [1, 2, 3, 4, 5, 6, 7].map((id) => goal(id)),
      ids: [1, 2, 3, 4, 5],
    },
  ])("$name", ({ goals, ids }) => {
    expect(rankGoalsForStrip(goals, NOW).map((g) => g.id)).toEqual(ids);
  });

  it("takes another limit", () => {
    expect(rankGoalsForStrip([goal(1), goal(2)], NOW, 1).map((g) => g.id)).toEqual([1]);
  });
});
