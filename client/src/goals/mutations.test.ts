// A goal change: on success its keys are invalidated (by prefix) and its toast shown; on failure
// the failure toast is shown, nothing is invalidated and the error reaches the screen.

import { QueryClient } from "@tanstack/react-query";
import { describe, expect, it } from "vitest";
import { runGoalChange, type GoalChangeName } from "./mutations";

function setUp() {
  const client = new QueryClient();
  const keys = [["goals"], ["goals", "selected"], ["goals", "archived"], ["goals", 4, "missing"]];
  for (const key of keys) client.setQueryData(key, "data");
  const toasts: string[] = [];
  const effects = {
    queryClient: client,
    toastSuccess: (text: string) => void toasts.push(`ok: ${text}`),
    toastError: (text: string) => void toasts.push(`error: ${text}`),
    t: (_key: string, english: string) => english,
  };
  const stale = () =>
    keys.filter((key) => client.getQueryState(key)?.isInvalidated).map((key) => key.join("/"));
  return { effects, toasts, stale };
}

describe("a goal change", () => {
  it.each<[GoalChangeName, string[], string[]]>([
    [
      "archive",
      ["goals", "goals/selected", "goals/archived", "goals/4/missing"],
      ["ok: Goal archived"],
    ],
    ["setSelected", ["goals/selected"], []],
    ["adopt", ["goals", "goals/selected", "goals/archived", "goals/4/missing"], ["ok: Goal added"]],
  ])("%s invalidates its keys and says so", async (name, stale, toasts) => {
    const page = setUp();
    expect(await runGoalChange(name, async () => 7, page.effects)).toBe(7);
    expect(page.stale()).toEqual(stale);
    expect(page.toasts).toEqual(toasts);
  });

  it("a refused change toasts its failure, invalidates nothing and throws on", async () => {
    const page = setUp();
    const refusal = new Error("Title is required");
    await expect(runGoalChange("create", () => Promise.reject(refusal), page.effects)).rejects.toBe(
      refusal,
    );
    expect(page.stale()).toEqual([]);
    expect(page.toasts).toEqual(["error: Failed to create goal"]);
  });
});
