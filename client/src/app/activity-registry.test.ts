import { describe, expect, it } from "vitest";
import { pickActivity, type RegisteredActivity } from "./activity-registry";

const entry = (id: number, priority: number): RegisteredActivity => ({
  id,
  priority,
  count: 0,
  content: `content ${id}`,
});

describe("the shown activity registration", () => {
  it.each<[string, RegisteredActivity[], number | null]>([
    ["none registered", [], null],
    ["the higher priority", [entry(1, 0), entry(2, 1)], 2],
    ["the higher priority even when older", [entry(2, 1), entry(3, 0)], 2],
    ["on equal priority the later one", [entry(1, 0), entry(2, 0)], 2],
    ["after the higher one is withdrawn, the first again", [entry(1, 0)], 1],
  ])("%s", (_name, entries, expected) => {
    expect(pickActivity(entries)?.id ?? null).toBe(expected);
  });
});
