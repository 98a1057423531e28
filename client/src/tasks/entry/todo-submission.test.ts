import { describe, expect, it, vi } from "vitest";
import type { ParsedEntry } from "./date-parse";
import { prepareTodo, type TodoSubmission } from "./todo-submission";

const ANN_LEE = { id: 2, display_name: "Ann Lee" };
const BOB = { id: 3, display_name: "Bob" };

const parsed: ParsedEntry = {
  title: "call @Ann Lee #family",
  dueDate: "2026-12-15",
  dueTime: "09:00:00",
  rangeStart: null,
  rangeEnd: null,
  requestFailed: false,
};

const submit = (over: Partial<TodoSubmission>) => ({
  text: "call @Ann Lee tomorrow at 9 #family",
  online: true,
  chosenDueDate: null,
  picked: [ANN_LEE],
  privacy: "normal" as const,
  ...over,
});

describe("submitting the line in To do mode", () => {
  it("online: the parsed title and dates, the picked people", async () => {
    const parse = vi.fn(() => Promise.resolve(parsed));
    expect(await prepareTodo(submit({}), parse)).toEqual({
      fields: {
        title: "call @Ann Lee #family",
        due_date: "2026-12-15",
        due_time: "09:00:00",
        finish_between_start: null,
        finish_between_end: null,
      },
      mentions: [2],
      owesParse: false,
      unresolvedMention: false,
    });
  });

  it("offline: the text as typed, owed a parse unless a date was chosen", async () => {
    const parse = vi.fn(() => Promise.resolve(parsed));
    const offline = await prepareTodo(submit({ online: false }), parse);
    expect(parse).not.toHaveBeenCalled();
    expect(offline).toMatchObject({
      fields: { title: "call @Ann Lee tomorrow at 9 #family", due_date: null },
      owesParse: true,
    });
    const chosen = await prepareTodo(submit({ online: false, chosenDueDate: "2026-12-20" }), parse);
    expect(chosen).toMatchObject({ fields: { due_date: "2026-12-20" }, owesParse: false });
  });

  it.each([
    [
      "a mention typed but not picked",
      { text: "ask @Bob and @Ann Lee", picked: [ANN_LEE] },
      [2],
      true,
    ],
    [
      "a picked person no longer in the text is dropped",
      { text: "ask @Ann", picked: [ANN_LEE, BOB] },
      [],
      true,
    ],
    [
      "private tasks carry no mentions",
      { text: "gift for @Bob", picked: [BOB], privacy: "private" as const },
      [],
      false,
    ],
  ])("%s", async (_, over, mentions, unresolved) => {
    const prepared = await prepareTodo(submit({ ...over, online: false }), () =>
      Promise.resolve(parsed),
    );
    expect(prepared?.mentions).toEqual(mentions);
    expect(prepared?.unresolvedMention).toBe(unresolved);
  });

  it("ignores empty lines and commands, and lets a parse failure escape", async () => {
    const parse = vi.fn(() => Promise.reject(new Error("boom")));
    expect(await prepareTodo(submit({ text: "   " }), parse)).toBeNull();
    expect(await prepareTodo(submit({ text: " /filter:work" }), parse)).toBeNull();
    await expect(prepareTodo(submit({}), parse)).rejects.toThrow("boom");
  });
});
