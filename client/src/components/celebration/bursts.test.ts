import { describe, expect, it } from "vitest";
import { BurstScheduler, MAX_BURSTS } from "./bursts";

describe("the burst scheduler", () => {
  it("draws eight of nine bursts raised within a second, the first eight", () => {
    const scheduler = new BurstScheduler();
    for (let i = 0; i < 9; i++) scheduler.add(i * 10, 100, 800, 1000 + i * 100);
    const drawn = scheduler.drawable(1850);
    expect(drawn).toHaveLength(MAX_BURSTS);
    expect(drawn.map((b) => b.index)).toEqual([0, 1, 2, 3, 4, 5, 6, 7]);
    expect(drawn[0]).toMatchObject({ x: 0, y: 700 });
  });

  it("forgets bursts after one second, letting later ones be drawn", () => {
    const scheduler = new BurstScheduler();
    for (let i = 0; i < 9; i++) scheduler.add(0, 0, 100, i * 100);
    expect(scheduler.drawable(1050).map((b) => b.index)).toEqual([1, 2, 3, 4, 5, 6, 7, 8]);
    expect(scheduler.drawable(1900)).toEqual([]);
    expect(scheduler.alive).toBe(false);
  });
});
