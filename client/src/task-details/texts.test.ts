// The texts these rules hand to the screens carry translation keys: each key must be in the
// English catalogue with the same English text, or the screens would show another wording.

import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import type { LogItem, Todo } from "@quorvel/domain";
import { buildLogItemPatch, initialLogItemForm } from "../log-items/log-item-form";
import { ageClock, type ClockText } from "./age-clock";
import { STATUS_TOOLTIPS } from "./status-icon";

const catalogue = JSON.parse(
  readFileSync(new URL("../../public/locales/en/common.json", import.meta.url), "utf8"),
) as Record<string, unknown>;

function lookUp(key: string): unknown {
  return key
    .split(".")
    .reduce<unknown>((node, part) => (node as Record<string, unknown>)?.[part], catalogue);
}

const H = 3_600_000;
const D = 24 * H;
const start = Date.UTC(2020, 0, 1);
const clockTexts = (elapsed: number): ClockText[] => {
  const clock = ageClock(
    { id: 1, title: "t", created_at: new Date(start).toISOString() },
    new Date(start + elapsed),
  );
  return clock?.kind === "age" ? clock.words : [];
};
const lateTexts = (days: number): ClockText[] => {
  const completed = new Date(2026, 2, 10 + days, 12);
  const clock = ageClock(
    {
      id: 1,
      title: "t",
      is_recurring_instance: true,
      is_completed: true,
      occurrence_date: "2026-03-10",
      completed_at: completed.toISOString(),
    } as Todo,
    completed,
  );
  return clock?.kind === "late" ? clock.texts : [];
};

describe("translation keys of the details rules", () => {
  const clock = [
    ...[61_000, 2 * 61_000, H + 61_000, 2 * H + 2 * 61_000].flatMap(clockTexts),
    ...[D + H, 2 * D + 2 * H, 8 * D, 16 * D, 31 * D, 63 * D, 367 * D, 800 * D].flatMap(clockTexts),
    ...lateTexts(1),
    ...lateTexts(4),
  ];
  const logErrors = (["2026-02-30", "25:99", "lots"] as const).map((bad, i) => {
    const item: LogItem = { id: 1, title: "Run", logged_date: "2026-03-01" };
    const form = initialLogItemForm(item);
    const result = buildLogItemPatch(item, {
      ...form,
      ...[{ date: bad }, { time: bad }, { timeSpent: bad }][i],
    });
    return result.ok ? ["", ""] : [result.errorKey, result.error];
  });

  it("cover every unit of the clock, singular and plural", () => {
    const units = new Set(clock.map((text) => text.key.replace("tasks.ageClock.", "")));
    for (const unit of ["year", "month", "week", "day", "hour", "minute", "second"]) {
      expect(units).toContain(unit);
      expect(units).toContain(`${unit}s`);
    }
  });

  it.each([
    ...STATUS_TOOLTIPS.map(([key, english]) => [key, english]),
    ...clock.map((text) => [text.key, text.english]),
    ...logErrors,
  ])("%s", (key, english) => {
    expect(lookUp(key)).toBe(english);
  });
});
