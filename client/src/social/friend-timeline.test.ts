// Friend marks from recorded answers of the following list, the privacy reads and the timeline
// activity reads.

import { describe, expect, it } from "vitest";
import { friendTimelineMarks, timelineFriends, type FriendPrivacy } from "./friend-timeline";

// Noon of the test's local day, so every time zone agrees on "today".
const today = "2026-06-10";
const at = (hour: number) => new Date(2026, 5, 10, hour, 0).toISOString();
const yesterday = new Date(2026, 5, 9, 12, 0).toISOString();

const following = {
  following: [
    {
      id: 1,
      profile_id: "ann",
      display_name: "Ann",
      follow_status: "confirmed",
      show_in_timeline: true,
    },
    {
      id: 2,
      profile_id: "ben",
      display_name: "Ben",
      follow_status: "confirmed",
      show_in_timeline: true,
    },
    {
      id: 3,
      profile_id: "cid",
      display_name: "Cid",
      follow_status: "pending",
      show_in_timeline: true,
    },
    {
      id: 4,
      profile_id: "dee",
      display_name: "Dee",
      follow_status: "confirmed",
      show_in_timeline: false,
    },
    {
      id: 5,
      profile_id: "eve",
      display_name: "Eve",
      follow_status: "confirmed",
      show_in_timeline: true,
    },
  ],
};

const activity = {
  ann: {
    activity: [
      { id: 10, title: "Run 5k", activity_summary: "exercise", completed_at: at(8) },
      { id: 11, title: "", activity_summary: "  a bit of reading ", completed_at: at(9) },
      { id: 12, title: "", activity_summary: "", completed_at: at(10) },
      { id: 13, title: "Old", activity_summary: "", completed_at: yesterday },
      { id: 14, title: "No time", activity_summary: "", completed_at: null },
    ],
  },
  // Ben hides summaries; item 10 is the shared one Ann finished, seen through Ben too.
  ben: {
    activity: [
      { id: 10, title: "Run 5k", activity_summary: "exercise", completed_at: at(8) },
      { id: 20, title: "Secret", activity_summary: "s", completed_at: at(11) },
    ],
  },
  eve: { activity: [{ id: 30, title: "Hidden", completed_at: at(12) }] },
};

describe("friend timeline marks", () => {
  it("takes confirmed friends shown on the timeline", () => {
    expect(timelineFriends(following).map((f) => f.id)).toEqual([1, 2, 5]);
    expect(timelineFriends({ following: "nope" })).toEqual([]);
    expect(timelineFriends(null)).toEqual([]);
  });

  it.each([
    {
      name: "titles with summaries allowed: title, else summary, else the name alone",
      privacy: { 1: { allow_timeline_visibility: true } },
      marks: [
        ["friend-1-10", "Run 5k — Ann", "exercise"],
        ["friend-1-11", "a bit of reading — Ann", "a bit of reading"],
        ["friend-1-12", "Ann", null],
      ],
    },
    {
      name: "a friend hiding summaries gives the name only and no summary",
      privacy: { 2: { allow_timeline_visibility: true, hide_task_summaries: true } },
      marks: [
        ["friend-2-10", "Ben", null],
        ["friend-2-20", "Ben", null],
      ],
    },
    {
      name: "the same item through two friends is drawn once, from the first",
      privacy: {
        1: { allow_timeline_visibility: true },
        2: { allow_timeline_visibility: true, hide_task_summaries: true },
      },
      marks: [
        ["friend-1-10", "Run 5k — Ann", "exercise"],
        ["friend-1-11", "a bit of reading — Ann", "a bit of reading"],
        ["friend-1-12", "Ann", null],
        ["friend-2-20", "Ben", null],
      ],
    },
    {
      name: "a friend who does not allow the timeline, or whose privacy could not be read, gives nothing",
      privacy: { 1: { allow_timeline_visibility: false }, 5: null },
      marks: [],
    },
  ])("$name", ({ privacy, marks }) => {
    const privacyById = new Map<number, FriendPrivacy | null>(
      Object.entries(privacy).map(([id, value]) => [Number(id), value]),
    );
    const found = friendTimelineMarks(
      timelineFriends(following),
      privacyById,
      new Map(Object.entries(activity)),
      today,
    );
    expect(found.map((m) => [m.id, m.title, m.summary ?? null])).toEqual(marks);
    for (const mark of found)
      expect(mark).toMatchObject({ kind: "friend", colors: [], icon: null });
  });

  it("places a mark at its local minute and names the friend", () => {
    const [mark] = friendTimelineMarks(
      timelineFriends(following),
      new Map([[1, { allow_timeline_visibility: true }]]),
      new Map(Object.entries(activity)),
      today,
    );
    expect(mark).toMatchObject({ minute: 8 * 60, completerName: "Ann" });
  });
});
