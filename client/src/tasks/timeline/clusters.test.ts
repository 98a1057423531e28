import { describe, expect, it } from "vitest";
import { clockOfMinute, clusterMarks } from "./clusters";

const at = (clock: string) => {
  const [h = 0, m = 0] = clock.split(":").map(Number);
  return { minute: h * 60 + m, clock };
};

describe("clustering of own marks", () => {
  it.each([
    ["nothing", [], []],
    ["one mark", ["09:00"], [["09:00"]]],
    [
      "10:00 and 10:20 join; 10:50 is more than 27 min from the mean 10:10",
      ["10:00", "10:20", "10:50"],
      [["10:00", "10:20"], ["10:50"]],
    ],
    ["input order does not matter", ["10:50", "10:20", "10:00"], [["10:00", "10:20"], ["10:50"]]],
    [
      "exactly 27 minutes from the mean starts a new cluster",
      ["08:00", "08:27"],
      [["08:00"], ["08:27"]],
    ],
    ["26 minutes joins", ["08:00", "08:26"], [["08:00", "08:26"]]],
    [
      "a chain can creep forward with its mean",
      ["12:00", "12:20", "12:30", "12:40"],
      [["12:00", "12:20", "12:30", "12:40"]],
    ],
    ["three within minutes", ["14:01", "14:02", "14:04"], [["14:01", "14:02", "14:04"]]],
    ["ties at the same minute", ["07:00", "07:00"], [["07:00", "07:00"]]],
    ["both ends of the day", ["00:00", "23:59"], [["00:00"], ["23:59"]]],
  ])("%s", (_name, clocks, expected) => {
    const clusters = clusterMarks(clocks.map(at));
    expect(clusters.map((c) => c.marks.map((m) => m.clock))).toEqual(expected);
  });

  it("keeps the mean minute of each cluster", () => {
    const means = clusterMarks(["10:00", "10:20", "10:50"].map(at)).map((c) => c.mean);
    expect(means).toEqual([10 * 60 + 10, 10 * 60 + 50]);
    expect(clockOfMinute(10 * 60 + 10)).toBe("10:10");
    expect(clockOfMinute(12 * 60 + 20 / 3)).toBe("12:07");
  });
});
