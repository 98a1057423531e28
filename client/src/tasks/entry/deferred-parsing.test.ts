import { describe, expect, it, vi } from "vitest";
import type { ParsedEntry } from "./date-parse";
import { DeferredParses, owesParse, type DeferredParseDeps } from "./deferred-parsing";

const parsedAs = (title: string, dueDate: string | null, requestFailed = false): ParsedEntry => ({
  title,
  dueDate,
  dueTime: null,
  rangeStart: null,
  rangeEnd: null,
  requestFailed,
});

function deps(overrides: Partial<DeferredParseDeps> = {}) {
  return {
    isOnline: () => true,
    parse: vi.fn((text: string) =>
      Promise.resolve(parsedAs(text.replace(" tomorrow", ""), "2026-12-15")),
    ),
    update: vi.fn(() => Promise.resolve()),
    log: vi.fn(),
    ...overrides,
  } satisfies DeferredParseDeps;
}

describe("deferred date parsing of tasks created offline", () => {
  it.each([
    [false, null, true],
    [false, "", true],
    [false, "2026-12-20", false], // a date chosen by hand needs no parse
    [true, null, false], // online, the parse runs at once
  ])("offline %s, chosen date %j: owed %s", (online, chosen, owed) => {
    expect(owesParse(online, chosen)).toBe(owed);
  });

  it("parses each owed text once online and updates its task, then owes nothing", async () => {
    const owed = new DeferredParses();
    owed.owe(-1, "call mom tomorrow");
    owed.owe(-2, "buy milk tomorrow #home");
    const d = deps();
    await owed.settle(d);
    expect(vi.mocked(d.update).mock.calls).toEqual([
      [
        -1,
        {
          title: "call mom",
          due_date: "2026-12-15",
          due_time: null,
          finish_between_start: null,
          finish_between_end: null,
        },
      ],
      [-2, expect.objectContaining({ title: "buy milk #home", due_date: "2026-12-15" })],
    ]);
    expect(owed.pending()).toEqual([]);
  });

  it("keeps a task owed when its request or its update fails, and logs it", async () => {
    const owed = new DeferredParses();
    owed.owe(-1, "unreachable tomorrow");
    owed.owe(-2, "refused tomorrow");
    owed.owe(-3, "fine tomorrow");
    const d = deps({
      parse: vi.fn((text: string) =>
        Promise.resolve(
          text.startsWith("unreachable") ? parsedAs(text, null, true) : parsedAs("x", "2026-12-15"),
        ),
      ),
      update: vi.fn((id: number) =>
        id === -2 ? Promise.reject(new Error("Todo not found")) : Promise.resolve(),
      ),
    });
    await owed.settle(d);
    expect(owed.pending()).toEqual([
      [-1, "unreachable tomorrow"],
      [-2, "refused tomorrow"],
    ]);
    expect(d.log).toHaveBeenCalledTimes(2);
    expect(d.log).toHaveBeenCalledWith("Deferred date parsing failed", expect.any(Error));
  });

  it("stops while offline, and a second call joins the running one", async () => {
    const owed = new DeferredParses();
    owed.owe(-1, "a tomorrow");
    owed.owe(-2, "b tomorrow");
    let online = true;
    const d = deps({
      isOnline: () => online,
      update: vi.fn(() => {
        online = false;
        return Promise.resolve();
      }),
    });
    await Promise.all([owed.settle(d), owed.settle(d)]);
    expect(d.parse).toHaveBeenCalledTimes(1);
    expect(owed.pending()).toEqual([[-2, "b tomorrow"]]);
  });
});
