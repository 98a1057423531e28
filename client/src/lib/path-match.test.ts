import { describe, expect, it } from "vitest";
import { matchesPath } from "./path-match";

describe("matchesPath", () => {
  it.each([
    ["/", "/", true],
    ["/purpose", "/", false],
    ["/purpose", "/purpose", true],
    ["/purpose/2026", "/purpose", true],
    ["/purposes", "/purpose", false],
    ["/settings/display", "/settings", true],
    ["/settings", "/settings/display", false],
    ["/profile", "/settings", false],
    ["", "/", false],
  ])("%j under %j → %s", (path, target, expected) => {
    expect(matchesPath(path, target)).toBe(expected);
  });
});
