import { describe, expect, it } from "vitest";
import { DEFAULT_NIGHT, nightBands } from "./night-bands";

const PRAGUE = { latitude: 50.0755, longitude: 14.4378 };
const TROMSO = { latitude: 69.6492, longitude: 18.9553 };
const hm = (h: number, m: number) => h + m / 60;

describe("night bands", () => {
  // Civil twilight in published almanac tables (local clock time), checked to ±8 minutes.
  it.each([
    [
      "Prague, midsummer (CEST)",
      { day: "2026-06-21", ...PRAGUE, timezoneOffset: 2 },
      hm(4, 8),
      hm(21, 59),
    ],
    [
      "Prague, midwinter (CET)",
      { day: "2026-12-21", ...PRAGUE, timezoneOffset: 1 },
      hm(7, 20),
      hm(16, 40),
    ],
    [
      "Prague, midwinter read in UTC",
      { day: "2026-12-21", ...PRAGUE, timezoneOffset: 0 },
      hm(6, 20),
      hm(15, 40),
    ],
  ])("%s", (_name, input, dawn, dusk) => {
    const bands = nightBands(input);
    expect(Math.abs(bands.nightEnd - dawn)).toBeLessThan(8 / 60);
    expect(Math.abs(bands.nightStart - dusk)).toBeLessThan(8 / 60);
  });

  it.each([
    [
      "Tromsø in June: the sun never sinks 6° below the horizon",
      { day: "2026-06-21", ...TROMSO, timezoneOffset: 2 },
    ],
    ["no location", { day: "2026-06-21", latitude: null, longitude: null, timezoneOffset: 2 }],
    [
      "latitude without longitude",
      { day: "2026-06-21", latitude: 50, longitude: null, timezoneOffset: 2 },
    ],
    [
      "a latitude off the globe",
      { day: "2026-06-21", latitude: 120, longitude: 14, timezoneOffset: 2 },
    ],
  ])("falls back to 6 and 21: %s", (_name, input) => {
    expect(nightBands(input)).toEqual(DEFAULT_NIGHT);
  });

  it("keeps civil dawn and dusk where the winter sun never rises but twilight comes (Tromsø, December)", () => {
    const bands = nightBands({ day: "2026-12-21", ...TROMSO, timezoneOffset: 1 });
    expect(bands).not.toEqual(DEFAULT_NIGHT);
    expect(bands.nightEnd).toBeGreaterThan(9);
    expect(bands.nightStart).toBeLessThan(14);
  });
});
