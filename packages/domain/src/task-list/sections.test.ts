// Which section a task lands in on day D. The days are local calendar days and creation times are
// built from local midnights, so the table holds in every time zone the tests run under.

import { describe, expect, it } from "vitest";
import { day, ids, localTime, task } from "../../test/task-fixtures.js";
import type { Todo } from "../records.js";
import type { TaskRecord } from "./task.js";
import { buildSections, SECTION_KEYS, type SectionKey } from "./sections.js";

const D = "2026-03-11"; // a Wednesday
const [yesterday, tomorrow] = [day(D, -1), day(D, 1)];
const lastMonday = "2026-03-09";
const daily = { type: "daily", interval: 1, start_date: "2026-01-01" };
const mondays = { type: "weekly", interval: 1, start_date: "2026-01-05", weekly_days: [1] };

const sectionOf = (fields: TaskRecord, today = D): SectionKey | undefined => {
  const t = task(fields);
  return buildSections({ tasks: [t], today }).sectionOf.get(t.id);
};

describe("the section of one task", () => {
  it.each<[string, TaskRecord, SectionKey]>([
    ["due yesterday", { due_date: yesterday }, "quorvel"],
    ["due today", { due_date: D }, "today"],
    ["due tomorrow", { due_date: tomorrow }, "later"],
    ["range ending yesterday", { finish_between_end: yesterday }, "quorvel"],
    ["range ending today", { finish_between_start: day(D, -3), finish_between_end: D }, "today"],
    [
      "range yesterday to tomorrow",
      { finish_between_start: yesterday, finish_between_end: tomorrow },
      "later",
    ],
    [
      "pinned 3 days ago, due long ago",
      { pinned_to_today_date: day(D, -3), due_date: day(D, -5) },
      "today",
    ],
    ["pinned for tomorrow", { pinned_to_today_date: tomorrow }, "later"],
    ["new: undated, created today", { created_at: localTime(D, 0.5) }, "today"],
    ["undated, created at the end of yesterday", { created_at: localTime(D, -0.5) }, "later"],
    [
      "undated, created at the first instant of tomorrow",
      { created_at: localTime(tomorrow) },
      "later",
    ],
    ["undated, created today but stale", { created_at: localTime(D, 1), is_stale: true }, "later"],
    ["undated, created today, someday", { created_at: localTime(D, 1), someday: true }, "someday"],
    [
      "created today with a range start",
      { created_at: localTime(D, 1), finish_between_start: tomorrow },
      "later",
    ],
    ["hidden, due yesterday", { hide_from_agenda: true, due_date: yesterday }, "later"],
    ["hidden, due today", { hide_from_agenda: true, due_date: D }, "later"],
    ["hidden but pinned", { hide_from_agenda: true, pinned_to_today_date: D }, "today"],
    ["shared, due tomorrow", { sharer_display_name: "Ann", due_date: tomorrow }, "shared"],
    ["shared, due today", { sharer_display_name: "Ann", due_date: D }, "today"],
    ["shared, due yesterday", { sharer_display_name: "", due_date: yesterday }, "quorvel"],
    ["link, undated", { item_type: "link" }, "bookmarks"],
    ["link, due today", { item_type: "link", due_date: D }, "today"],
    ["someday", { someday: true }, "someday"],
    [
      "recurring, done for today",
      { recurrence: { ...daily, last_occurrence_date: D } },
      "laterRecurring",
    ],
    [
      "recurring, done for today, pinned",
      { recurrence: { ...daily, last_occurrence_date: D }, pinned_to_today_date: D },
      "today",
    ],
    [
      "daily, last done the day before yesterday",
      { recurrence: { ...daily, last_occurrence_date: day(D, -2) } },
      "today",
    ],
    [
      "weekly Monday done last Monday, seen on Wednesday",
      { recurrence: { ...mondays, last_occurrence_date: lastMonday } },
      "laterRecurring",
    ],
    [
      "weekly Monday that missed last Monday",
      { recurrence: { ...mondays, last_occurrence_date: day(lastMonday, -7) } },
      "quorvel",
    ],
    ["weekly Monday never completed", { recurrence: mondays }, "laterRecurring"],
    ["hidden recurring that occurs today", { recurrence: daily, hide_from_agenda: true }, "today"],
    [
      "hidden recurring that missed Monday",
      { recurrence: { ...mondays, last_occurrence_date: "2026-03-02" }, hide_from_agenda: true },
      "laterRecurring",
    ],
    ["recurring in someday", { recurrence: mondays, someday: true }, "someday"],
    ["due date that does not exist", { due_date: "2026-02-30" }, "later"],
    ["due date written as a timestamp", { due_date: `${yesterday}T10:00:00Z` }, "later"],
    ["a pin that does not parse", { pinned_to_today_date: "soon" }, "later"],
    ["a rule with bad fields", { recurrence: { type: "hourly", interval: 0 } }, "laterRecurring"],
    ["a rule that is not an object", { recurrence: "daily" as never }, "later"],
  ])("%s", (_name, fields, expected) => {
    expect(sectionOf(fields)).toBe(expected);
  });
});

describe("the builder", () => {
  it("keeps the input order within each section and places every task once", () => {
    const [dueToday, dueYesterday, pinned, dueLongAgo, someday] = [
      task({ due_date: D }),
      task({ due_date: yesterday }),
      task({ pinned_to_today_date: D }),
      task({ due_date: day(D, -9) }),
      task({ someday: true }),
    ];
    const tasks = [dueToday, dueYesterday, pinned, dueLongAgo, someday];
    const { sections, sectionOf, taskById } = buildSections({ tasks, today: D });
    expect(ids(sections.today)).toEqual([dueToday.id, pinned.id]);
    expect(ids(sections.quorvel)).toEqual([dueYesterday.id, dueLongAgo.id]);
    expect(SECTION_KEYS.flatMap((key) => sections[key])).toHaveLength(tasks.length);
    expect(taskById.get(someday.id)).toBe(someday);
    expect(sectionOf.get(someday.id)).toBe("someday");
  });

  it("lifts open subtasks that are pinned or shared out of their parent, with the parent's title", () => {
    const pinned = task({ parent_todo_id: 500, pinned_to_today_date: day(D, -2) });
    const shared = task({
      parent_todo_id: 500,
      mentions: [{ id: 3, display_name: "Ben" }],
      due_date: tomorrow,
    });
    const newSubtask = task({ parent_todo_id: 500, created_at: localTime(D, 2) });
    const donePinned = task({ parent_todo_id: 500, pinned_to_today_date: D, is_completed: true });
    const parent = task({
      id: 500,
      title: "Move house",
      subtasks: [pinned, shared, newSubtask, donePinned] as Todo[],
    });
    const result = buildSections({ tasks: [parent], today: D });
    expect([...result.surfacedSubtaskIds]).toEqual([pinned.id, shared.id]);
    expect(result.sections.today.map((t) => [t.id, t._surfacedParentTitle])).toEqual([
      [pinned.id, "Move house"],
    ]);
    expect(ids(result.sections.later)).toEqual([500, shared.id]); // a subtask created today is no new item
    expect(pinned).not.toHaveProperty("_surfacedParentTitle"); // copies, not the subtasks themselves
  });

  it("survives entries that are not records, and malformed subtasks", () => {
    const odd = [null, task({ subtasks: [null, 5] as never, due_date: D })] as never[];
    expect(ids(buildSections({ tasks: odd, today: D }).sections.today)).toHaveLength(1);
  });
});

describe("filters", () => {
  const tagged = (...names: string[]) => names.map((name) => ({ name, color: "#888888" }));
  const work = task({ hashtags: tagged("Work"), due_date: D });
  const workHome = task({
    hashtags: tagged("work", "HOME"),
    mentions: [{ id: 1, display_name: "Ann Lee" }],
  });
  const home = task({ hashtags: tagged("home"), pinned_to_today_date: D });
  const broken = task({ hashtags: "work" as never, mentions: [null] as never });
  const tasks = [work, workHome, home, broken];
  const listed = (filters: object) => {
    const result = buildSections({ tasks, today: D, ...filters });
    return [...result.taskById.keys()].sort((a, b) => a - b);
  };

  it.each<[string, object, TaskRecord[]]>([
    ["none", {}, tasks],
    ["hashtag work matches Work", { hashtags: ["work"] }, [work, workHome]],
    ["two hashtags: both needed", { hashtags: ["Work", "home"] }, [workHome]],
    ["mention, case-insensitive", { mentions: ["ann lee"] }, [workHome]],
    ["search results", { searchResultIds: [home.id, 99_999] }, [home]],
    ["empty search results hide everything", { searchResultIds: [] }, []],
    [
      "search and hashtag together",
      { searchResultIds: [work.id, home.id], hashtags: ["HOME"] },
      [home],
    ],
  ])("%s", (_name, filters, expected) => {
    expect(listed(filters)).toEqual(ids(expected));
  });

  it("narrow the sections and the maps alike", () => {
    const { sections, sectionOf } = buildSections({ tasks, today: D, hashtags: ["work"] });
    expect(ids(sections.today)).toEqual([work.id]);
    expect(ids(sections.later)).toEqual([workHome.id]);
    expect(sectionOf.has(home.id)).toBe(false);
  });
});

describe("locked private items", () => {
  const secret = task({ privacy: "private", due_date: D });
  const plain = task({ due_date: D });
  it.each<[string, TaskRecord[], object[], boolean, object, boolean]>([
    ["private task, key missing", [secret, plain], [], true, {}, true],
    ["private task, key present", [secret], [], false, {}, false],
    ["private log item, key missing", [plain], [{ privacy: "private" }], true, {}, true],
    ["nothing private", [plain], [{ privacy: "normal" }], true, {}, false],
    [
      "the private task filtered away",
      [secret, plain],
      [],
      true,
      { searchResultIds: [plain.id] },
      false,
    ],
  ])("%s", (_name, tasks, logItems, encryptionKeyMissing, filters, expected) => {
    const result = buildSections({ tasks, today: D, logItems, encryptionKeyMissing, ...filters });
    expect(result.hasLockedPrivateItems).toBe(expected);
  });
});
