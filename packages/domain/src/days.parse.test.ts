// The quick parsers of days and timestamps must answer exactly as the general readers they stand
// in front of: a regular expression with calendar checks for days, `Date.parse` for timestamps.

import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { daysInMonth, parseDay, parseTimestamp } from "./days.js";

function referenceDay(value: string): string | null {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(value);
  if (!match) return null;
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return null;
  return value;
}

function referenceTimestamp(value: string): number | null {
  const zoned = /(Z|[+-]\d\d:?\d\d)$/i.test(value) ? value : `${value}Z`;
  const parsed = Date.parse(zoned);
  return Number.isNaN(parsed) ? null : parsed;
}

const two = (max: number) => fc.integer({ min: 0, max }).map((n) => String(n).padStart(2, "0"));
const part = (valid: fc.Arbitrary<string>) =>
  fc.oneof(
    { arbitrary: valid, weight: 6 },
    { arbitrary: fc.constantFrom("", "x", "1", "٣٣"), weight: 1 },
  );
const year = fc.oneof(
  fc.integer({ min: 0, max: 9999 }).map((n) => String(n).padStart(4, "0")),
  fc.constantFrom("2024", "2100", "0099", "0050", "0000", "+2024", "20245"),
);
const date = fc
  .tuple(year, part(two(13)), part(two(32)), fc.constantFrom("-", "/"))
  .map(([y, m, d, sep]) => `${y}${sep}${m}-${d}`);
const time = fc
  .tuple(part(two(25)), part(two(61)), part(two(61)), fc.constantFrom("T", " ", "t"))
  .map(([h, m, s, sep]) => `${sep}${h}:${m}:${s}`);
const fraction = fc.oneof(fc.constant(""), fc.stringMatching(/^\.\d{0,8}$/));
const zone = fc.constantFrom("", "Z", "z", "+01:00", "-0930", "+14:00", "ZZ", " ");

describe("quick parsers", () => {
  it("read days exactly as the general reader", () => {
    fc.assert(
      fc.property(fc.oneof(date, fc.string({ maxLength: 12 })), (value) => {
        expect(parseDay(value)).toBe(referenceDay(value));
      }),
      { numRuns: 5_000 },
    );
  });

  it("read timestamps exactly as Date.parse", () => {
    fc.assert(
      fc.property(fc.tuple(date, time, fraction, zone), ([d, t, f, z]) => {
        const value = `${d}${t}${f}${z}`;
        expect(parseTimestamp(value)).toBe(referenceTimestamp(value));
      }),
      { numRuns: 10_000 },
    );
  });

  it.each([
    ["2024-02-29T23:59:59.999Z", Date.UTC(2024, 1, 29, 23, 59, 59, 999)],
    ["2026-03-01T10:00:00.123456", Date.UTC(2026, 2, 1, 10, 0, 0, 123)],
    ["2026-03-01T10:00:00.1Z", Date.UTC(2026, 2, 1, 10, 0, 0, 100)],
    ["2026-02-30T00:00:00Z", referenceTimestamp("2026-02-30T00:00:00Z")],
    ["2026-03-01T10:00:00.Z", null],
  ])("%s", (value, expected) => {
    expect(parseTimestamp(value)).toBe(expected);
  });
});
