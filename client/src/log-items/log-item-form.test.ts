import { describe, expect, it } from "vitest";
import type { LogItem } from "@quorvel/domain";
import { buildLogItemPatch, initialLogItemForm, type LogItemForm } from "./log-item-form";
import { currentLogItemPrivacy } from "./log-item-privacy";

const RUN: LogItem = {
  id: 9,
  title: "Run",
  description: null,
  logged_date: "2026-03-10",
  logged_time: "07:30:00",
  duration_minutes: 40,
  coach_id: null,
  created_at: "2026-03-10T08:00:00Z",
};

const edited = (item: LogItem, fields: Partial<LogItemForm>) => ({
  ...initialLogItemForm(item),
  ...fields,
});

describe("the log item dialog's save sends only what changed", () => {
  it.each<[string, LogItem, Partial<LogItemForm>, Record<string, unknown> | null]>([
    ["nothing changed", RUN, {}, null],
    [
      "only the title, with its hashtags",
      RUN,
      { title: "Run #Sport" },
      { title: "Run #Sport", hashtags: ["sport"] },
    ],
    [
      "hashtags lower-cased, once each, in order",
      RUN,
      { title: "  Run #Park #sport #park #trail-5 " },
      { title: "Run #Park #sport #park #trail-5", hashtags: ["park", "sport", "trail-5"] },
    ],
    ["an emptied title keeps the old one", RUN, { title: "   " }, null],
    ["the same title with blanks around it", RUN, { title: " Run " }, null],
    ["a description where there was none", RUN, { description: "5 km" }, { description: "5 km" }],
    ["an empty description where there was none", RUN, { description: "" }, null],
    ["another date", RUN, { date: "2026-03-09" }, { logged_date: "2026-03-09" }],
    ["a time gets seconds", RUN, { time: "08:15" }, { logged_time: "08:15:00" }],
    ["an emptied time", RUN, { time: "" }, { logged_time: null }],
    ["an untouched time with seconds is not resent", { ...RUN, logged_time: "07:30:45" }, {}, null],
    ["time spent", RUN, { timeSpent: "55" }, { duration_minutes: 55 }],
    ["time spent of 0 clears it", RUN, { timeSpent: "0" }, { duration_minutes: null }],
    ["emptied time spent clears it", RUN, { timeSpent: "" }, { duration_minutes: null }],
    ["a coach", RUN, { coachId: 3 }, { coach_id: 3 }],
    ["an absent privacy counts as normal", RUN, { privacy: "normal" }, null],
    ["another privacy", RUN, { privacy: "private" }, { privacy: "private" }],
    [
      "no logged date: the creation day is shown and not resent",
      { ...RUN, logged_date: null, created_at: new Date("2026-03-08T10:00:00").toISOString() },
      {},
      null,
    ],
  ])("%s", (_name, item, fields, expected) => {
    expect(buildLogItemPatch(item, edited(item, fields))).toEqual({ ok: true, patch: expected });
  });

  it.each<[string, Partial<LogItemForm>, string]>([
    ["a time of 25:99", { time: "25:99" }, "tasks.logItem.invalidTime"],
    ["a time of words", { time: "noon" }, "tasks.logItem.invalidTime"],
    ["a date that does not exist", { date: "2026-02-30" }, "tasks.logItem.invalidDate"],
    ["time spent in words", { timeSpent: "half an hour" }, "tasks.logItem.invalidTimeSpent"],
  ])("refuses %s with a clear error instead of sending or dropping it", (_name, fields, key) => {
    const result = buildLogItemPatch(RUN, edited(RUN, { title: "Run #Sport", ...fields }));
    expect(result).toMatchObject({ ok: false, errorKey: key });
    expect(result.ok === false && result.error).toMatch(/must be/);
  });
});

describe("the privacy an update starts from", () => {
  const list = (privacy?: string) => [{ id: 9, title: "t", ...(privacy ? { privacy } : {}) }];
  it.each<[string, [unknown[], unknown][], string]>([
    ["from a list", [[["log-items", "2026-03-10"], list("private")]], "private"],
    [
      "a list wins over the detail",
      [
        [["log-items", "detail", 9], { id: 9, title: "t", privacy: "public" }],
        [["log-items", "recent"], list("private")],
      ],
      "private",
    ],
    [
      "from the detail",
      [[["log-items", "detail", 9], { id: 9, title: "t", privacy: "public" }]],
      "public",
    ],
    [
      "from a detail held as the service's answer",
      [[["log-items", "detail", 9], { log_item: { id: 9, privacy: "private" } }]],
      "private",
    ],
    ["an item without privacy is normal", [[["log-items", "recent"], list()]], "normal"],
    [
      "another item's privacy does not count",
      [[["log-items", "recent"], [{ id: 8, privacy: "private" }]]],
      "normal",
    ],
    ["nothing cached", [], "normal"],
    ["an empty slot in the cache", [[["log-items", "recent"], undefined]], "normal"],
  ])("%s", (_name, entries, expected) => {
    expect(currentLogItemPrivacy(9, entries)).toBe(expected);
  });
});
