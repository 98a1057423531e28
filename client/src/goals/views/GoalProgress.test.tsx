// @vitest-environment happy-dom
// The progress views as drawn: a habit's cells and caption from a real evaluation, a time-bound
// goal past its date, and the next-item hint, in English and through the Czech catalogue.

import { evaluateGoals, type Goal } from "@quorvel/domain";
import i18n from "i18next";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { act } from "react";
import { createRoot } from "react-dom/client";
import { initReactI18next } from "react-i18next";
import { beforeAll, describe, expect, it } from "vitest";
import { GoalProgress } from "./GoalProgress";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

// The test runs from the client folder (happy-dom gives modules no file URL).
const catalogue = (language: string) =>
  JSON.parse(
    readFileSync(join(process.cwd(), "public", "locales", language, "common.json"), "utf8"),
  ) as Record<string, unknown>;

beforeAll(async () => {
  await i18n.use(initReactI18next).init({
    lng: "en",
    resources: { en: { common: catalogue("en") }, cs: { common: catalogue("cs") } },
    interpolation: { escapeValue: false },
  });
});

// Wednesday 2026-06-10, noon UTC; the week starts on Monday 2026-06-08.
const NOW = new Date("2026-06-10T12:00:00Z");
const PREFERENCES = { timezone_name: "UTC", week_start_day: "monday" };

const task = (id: number, fields: Record<string, unknown>) => ({
  id,
  title: `Run ${id}`,
  created_at: "2026-06-01T08:00:00Z",
  hashtags: [{ name: "run" }],
  ...fields,
});

const HABIT = {
  id: 1,
  title: "Run three times",
  goal_type: "ongoing",
  condition_logic: "AND",
  conditions: [
    {
      type: "items_finished",
      target_count: 3,
      period_type: "week",
      period_interval: 1,
      filters: [{ field: "hashtags", operator: "contains_any", value: ["run"] }],
    },
  ],
};

function evaluated(goal: object, tasks: object[]): Goal {
  const [result] = evaluateGoals([goal], {
    tasks,
    logItems: [],
    now: NOW,
    preferences: PREFERENCES,
  });
  if (!result) throw new Error("no goal");
  return result;
}

async function draw(goal: Goal, language = "en") {
  await i18n.changeLanguage(language);
  const host = document.createElement("div");
  document.body.append(host);
  const root = createRoot(host);
  await act(async () => root.render(<GoalProgress goal={goal} now={NOW} weekStart="monday" />));
  return host;
}

describe("the habit view", () => {
  const habit = evaluated(HABIT, [
    task(1, { is_completed: true, completed_at: "2026-06-08T07:00:00Z" }),
    task(2, { is_completed: true, completed_at: "2026-06-10T07:00:00Z" }),
    task(3, { due_date: "2026-06-11" }),
  ]);

  it("marks Monday and today done, Tuesday missed, the rest ahead, with its caption and hint", async () => {
    const view = await draw(habit);
    const states = [...view.querySelectorAll(".goal-habit-cell")].map((c) =>
      c.getAttribute("data-state"),
    );
    expect(states).toEqual([
      "done",
      "missed",
      "today_done",
      "future",
      "future",
      "future",
      "future",
    ]);
    expect(view.querySelector(".goal-caption")?.textContent).toBe("2 of 3 this week");
    expect(view.querySelector(".goal-hint")?.textContent).toBe("Next · Run 3 · tomorrow");
  });

  it("reads the same in Czech", async () => {
    const view = await draw(habit, "cs");
    expect(view.querySelector(".goal-caption")?.textContent).toBe("2 z 3 tento týden");
    expect(view.querySelector(".goal-hint")?.textContent).toBe("Další · Run 3 · zítra");
    expect(view.querySelector(".goal-habit-letter")?.textContent).toBe("P");
  });
});

describe("the time-bound view", () => {
  it("two days past its date and unmet shows the overdue text in the danger colour", async () => {
    const late = evaluated(
      { ...HABIT, goal_type: "ending", end_date: "2026-06-08", created_at: "2026-05-01T00:00:00Z" },
      [task(1, { is_completed: true, completed_at: "2026-06-08T07:00:00Z" })],
    );
    const view = await draw(late);
    expect(view.querySelector(".goal-bar")?.getAttribute("data-colour")).toBe("danger");
    expect(view.querySelector(".goal-caption")?.textContent).toBe(
      "1 of 3 items done · Quorvel by 2 days",
    );
  });
});
