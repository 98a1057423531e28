import { describe, expect, it } from "vitest";
import { insertAtCaret } from "./line-text";

describe("inserting at the caret", () => {
  it.each([
    ["", 0, 0, "#", "#", 1],
    ["call mom", 4, 4, "@", "call@ mom", 5],
    ["call mom", null, null, "#", "call mom#", 9],
    ["call mom", 5, 8, "#", "call #", 6],
    ["call", 9, 9, "#", "call#", 5],
    ["call", 3, 1, "#", "cal#l", 4],
  ])("%j at %s–%s with %j gives %j, caret %i", (text, start, end, inserted, result, caret) => {
    expect(insertAtCaret(text, start, end, inserted)).toEqual({ text: result, caret });
  });
});
