import { describe, expect, it } from "vitest";
import {
  clampCompletion,
  completionMinutes,
  withCompletionDay,
  withCompletionMinutes,
} from "./completion-time";

const local = (text: string) => new Date(text);
const iso = (text: string) => local(text).toISOString();
const NOW = local("2026-03-10T15:20:00");
const COMPLETED = iso("2026-03-05T09:45:30");

describe("editing the completion time", () => {
  it.each<[string, () => string, string]>([
    [
      "a new date keeps the time of day",
      () => withCompletionDay(COMPLETED, "2026-03-07", NOW),
      "2026-03-07T09:45:30",
    ],
    [
      "a new time keeps the date",
      () => withCompletionMinutes(COMPLETED, 18 * 60 + 15, NOW),
      "2026-03-05T18:15:00",
    ],
    [
      "today at a time still to come is now",
      () => withCompletionDay(COMPLETED, "2026-03-10", local("2026-03-10T08:00:00")),
      "2026-03-10T08:00:00",
    ],
    [
      "a later time today is now",
      () => withCompletionMinutes(iso("2026-03-10T09:00:00"), 16 * 60, NOW),
      "2026-03-10T15:20:00",
    ],
    [
      "a date in the future is now",
      () => withCompletionDay(COMPLETED, "2026-04-01", NOW),
      "2026-03-10T15:20:00",
    ],
    [
      "a stored completion in the future is now",
      () => clampCompletion(local("2027-01-01T00:00:00"), NOW),
      "2026-03-10T15:20:00",
    ],
    [
      "a completion without time starts from now",
      () => withCompletionMinutes(null, 10 * 60, NOW),
      "2026-03-10T10:00:00",
    ],
    [
      "a day that is not a day leaves it as it was",
      () => withCompletionDay(COMPLETED, "2026-02-30", NOW),
      "2026-03-05T09:45:30",
    ],
    // 29 March 2026 is the spring change in Prague; a date move keeps the wall-clock time.
    [
      "across a daylight-saving change",
      () =>
        withCompletionDay(iso("2026-03-28T09:00:00"), "2026-03-30", local("2026-04-02T00:00:00")),
      "2026-03-30T09:00:00",
    ],
  ])("%s", (_name, edit, expected) => {
    expect(edit()).toBe(iso(expected));
  });

  it("reads the local time of day for the stepper", () => {
    expect(completionMinutes(COMPLETED, NOW)).toBe(9 * 60 + 45);
  });
});
