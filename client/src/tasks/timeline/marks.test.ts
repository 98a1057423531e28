import { localDayOf, type Todo, type TodoLists } from "@quorvel/domain";
import { describe, expect, it } from "vitest";
import { doneTodayItems } from "./done-today";
import { MASKED_TITLE, mergeMarks, ownMarks, sharedMarks, type TimelineMark } from "./marks";

// Local clock times of today and yesterday, written as the service writes timestamps (UTC).
const now = new Date(2026, 5, 15, 18, 0);
const today = localDayOf(now);
const todayAt = (h: number, m = 0) => new Date(2026, 5, 15, h, m).toISOString();
const yesterdayAt = (h: number) => new Date(2026, 5, 14, h, 0).toISOString();

let nextId = 1;
const task = (fields: Partial<Todo>): Todo => ({ id: nextId++, title: `t${nextId}`, ...fields });
const done = (h: number, m = 0, fields: Partial<Todo> = {}) =>
  task({ is_completed: true, completed_at: todayAt(h, m), ...fields });
const lists = (active: Todo[], completed: Todo[] = []): TodoLists => ({ active, completed });
const context = { today, userId: 7, hasKey: false };

describe("done-today items", () => {
  it("takes own completed tasks and completed subtasks, each id once, newest first", () => {
    const sub = done(9, 30);
    const openParent = task({
      subtasks: [sub, task({}), done(8, 0, { completed_at: yesterdayAt(8) })],
    });
    const late = done(16);
    const early = done(7, 5, { subtasks: [sub] });
    const old = task({ is_completed: true, completed_at: yesterdayAt(20) });
    const dropped = task({ is_dropped: true, dropped_at: todayAt(11) });
    const sharedSub = done(13);
    const shared = done(12, 0, { sharer_display_name: "Ann", subtasks: [sharedSub] });
    const items = doneTodayItems(lists([openParent], [early, late, old, dropped]), today, [shared]);
    expect(items.map((t) => t.id)).toEqual([late.id, sharedSub.id, shared.id, sub.id, early.id]);
  });
});

describe("timeline marks", () => {
  it("marks own tasks and subtasks finished today, dropped ones by their drop time", () => {
    const sub = done(9, 40, { title: "sub" });
    const parent = task({ title: "parent", subtasks: [sub] });
    const dropped = task({ title: "dropped", is_dropped: true, dropped_at: todayAt(11, 15) });
    const yesterday = task({ is_completed: true, completed_at: yesterdayAt(11) });
    const reopened = task({ is_completed: false, completed_at: todayAt(10) });
    const marks = ownMarks(lists([parent, reopened], [dropped, yesterday]), context);
    expect(marks.map((m) => [m.title, m.minute, m.byOther])).toEqual([
      ["sub", 9 * 60 + 40, false],
      ["dropped", 11 * 60 + 15, false],
    ]);
  });

  it("masks a locked private title, keeps three hashtag colours and the completer", () => {
    const tags = ["#f00", "#0f0", "#00f", "#ff0"].map((color, i) => ({ name: `h${i}`, color }));
    const secret = done(10, 0, { privacy: "private", title: "secret", hashtags: tags });
    const byBob = done(10, 5, { completed_by_user_id: 8, completed_by_display_name: "Bob" });
    const byMe = done(10, 6, { completed_by_user_id: 7, completed_by_display_name: "Me" });
    const droppedByBob = task({
      is_dropped: true,
      dropped_at: todayAt(10, 7),
      completed_by_user_id: 8,
    });
    const [masked, bob, me, drop] = ownMarks(
      lists([], [secret, byBob, byMe, droppedByBob]),
      context,
    );
    expect(masked).toMatchObject({ title: MASKED_TITLE, colors: ["#f00", "#0f0", "#00f"] });
    expect(ownMarks(lists([], [secret]), { ...context, hasKey: true })[0]?.title).toBe("secret");
    expect(bob).toMatchObject({ byOther: true, completerName: "Bob" });
    expect(me).toMatchObject({ byOther: false, completerName: "Me" });
    expect(drop?.byOther).toBe(false);
  });

  it("draws a shared task completed by its owner as a ring named after the owner", () => {
    const shared = done(15, 0, {
      sharer_display_name: "Ann",
      completed_by_user_id: 3,
      title: "paint",
    });
    const sub = done(15, 10, { completed_by_user_id: 7 });
    const [mark, subMark] = sharedMarks([{ ...shared, subtasks: [sub] }], context);
    expect(mark).toMatchObject({ id: `shared-${shared.id}`, byOther: true, completerName: "Ann" });
    expect(subMark).toMatchObject({ id: `shared-${sub.id}`, byOther: false });
  });

  it("merges by the number at the end of the id: shared first, then own, then friends", () => {
    const mark = (id: string, kind: TimelineMark["kind"]) => ({ id, kind }) as TimelineMark;
    const merged = mergeMarks(
      [mark("shared-5", "shared")],
      [mark("5", "own"), mark("6", "own")],
      [
        mark("friend-2-6", "friend"),
        mark("friend-2-9", "friend"),
        mark("x", "friend"),
        mark("x", "friend"),
      ],
    );
    expect(merged.map((m) => m.id)).toEqual(["shared-5", "6", "friend-2-9", "x"]);
  });
});
