import { describe, expect, it } from "vitest";
import { watchDayChange } from "./day-change";

function fakeHost(start: Date) {
  let now = start;
  let tick = () => {};
  let visible = () => {};
  let stopped = 0;
  return {
    host: {
      now: () => now,
      setInterval: (run: () => void, ms: number) => {
        expect(ms).toBe(60_000);
        tick = run;
        return 1;
      },
      clearInterval: () => void stopped++,
      onVisible: (run: () => void) => {
        visible = run;
        return () => void stopped++;
      },
    },
    setNow: (d: Date) => (now = d),
    tick: () => tick(),
    visible: () => visible(),
    stopped: () => stopped,
  };
}

describe("the day-change check", () => {
  it("fires once per new local day, from the timer or from becoming visible", () => {
    const fake = fakeHost(new Date(2026, 11, 14, 23, 59, 30));
    let changes = 0;
    const stop = watchDayChange(() => changes++, fake.host);
    fake.tick();
    expect(changes).toBe(0);
    fake.setNow(new Date(2026, 11, 15, 0, 0, 30));
    fake.visible();
    fake.tick();
    expect(changes).toBe(1);
    fake.setNow(new Date(2026, 11, 17, 9, 0));
    fake.tick();
    expect(changes).toBe(2);
    stop();
    expect(fake.stopped()).toBe(2);
  });
});
