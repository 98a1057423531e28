import { describe, expect, it } from "vitest";
import { fromOfState, returnPath } from "./return-path";

describe("the return path", () => {
  it.each<[unknown, string]>([
    ["/settings/display", "/settings/display"],
    ["/", "/"],
    ["/a?b=1#c", "/a?b=1#c"],
    ["//evil", "/"],
    ["//evil.example/path", "/"],
    ["https://evil.example/", "/"],
    ["settings", "/"],
    ["", "/"],
    [undefined, "/"],
    [42, "/"],
    // Browsers read a backslash as "/" and drop tabs and line breaks: these would leave the site.
    ["/\\evil.example", "/"],
    ["/\\/evil.example", "/"],
    ["/settings\\..\\..", "/"],
    ["/\t/evil.example", "/"],
    ["/\n/evil.example", "/"],
    ["/\r/evil.example", "/"],
    ["/settings\u0000", "/"],
    ["/settings\u007f", "/"],
    ["/settings\u0085", "/"],
  ])("%j → %s", (from, expected) => {
    expect(returnPath(from)).toBe(expected);
  });

  it("reads a location object or a text from the router state", () => {
    expect(fromOfState({ from: { pathname: "/settings/display", search: "?x=1" } })).toBe(
      "/settings/display?x=1",
    );
    expect(fromOfState({ from: "/purpose" })).toBe("/purpose");
    expect(fromOfState(null)).toBeUndefined();
    expect(returnPath(fromOfState({ from: { pathname: "//evil" } }))).toBe("/");
  });
});
