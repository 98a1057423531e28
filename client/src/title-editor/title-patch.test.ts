import { describe, expect, it } from "vitest";
import { titlePatch, type TitlePatch } from "./title-patch";

const task = { title: "Run with @Ann Lee #health", mentionIds: [7] };

describe("a saved title as a patch", () => {
  it.each<[string, { title: string; mentionIds: number[] }, TitlePatch]>([
    ["nothing changed", { title: task.title, mentionIds: [7] }, {}],
    ["an empty title changes nothing", { title: "", mentionIds: [] }, {}],
    ["a blank title changes nothing either", { title: "   ", mentionIds: [8] }, {}],
    [
      "a changed title sends title, its hashtags and the mentions",
      { title: "Run with @Ann Lee #Health #park", mentionIds: [7] },
      { title: "Run with @Ann Lee #Health #park", hashtags: ["health", "park"], mentions: [7] },
    ],
    [
      "a title without hashtags sends an empty list",
      { title: "Run", mentionIds: [] },
      { title: "Run", hashtags: [], mentions: [] },
    ],
    [
      "the same title with another person sends only the mentions",
      { title: task.title, mentionIds: [8] },
      { mentions: [8] },
    ],
    [
      "a person added to the same title",
      { title: task.title, mentionIds: [7, 9] },
      { mentions: [7, 9] },
    ],
    ["the same person twice is no change", { title: task.title, mentionIds: [7, 7] }, {}],
  ])("%s", (_name, saved, expected) => {
    expect(titlePatch(task, saved)).toEqual(expected);
  });

  it("takes the same people in another order as no change", () => {
    const before = { title: "a @Ann @Bo", mentionIds: [1, 2] };
    expect(titlePatch(before, { title: before.title, mentionIds: [2, 1] })).toEqual({});
  });

  it("sends the mentions when the order changes along with the title", () => {
    const before = { title: "a @Ann @Bo", mentionIds: [1, 2] };
    expect(titlePatch(before, { title: "a @Bo @Ann", mentionIds: [2, 1] })).toEqual({
      title: "a @Bo @Ann",
      hashtags: [],
      mentions: [2, 1],
    });
  });
});
