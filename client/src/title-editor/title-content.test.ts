import { describe, expect, it } from "vitest";
import { hashtagsToChip, serialiseTitle, titleContent } from "./title-content";

const ann = { id: 7, display_name: "Ann Lee" };
const annie = { id: 8, display_name: "Ann" };

describe("a title and the editor's document", () => {
  it.each([
    ["plain text", "Buy milk", []],
    ["hashtags, lower-cased on the way back", "Run #Health #park", []],
    ["a mention with a blank, the longer name first", "Call @Ann Lee and @Ann", [ann, annie]],
    ["a name not among the task's mentions stays text", "Ask @Bob #x", [ann]],
    ["right-to-left text", "שלום #עולם @Ann Lee", [ann]],
  ])("round-trips %s", (_name, title, mentions) => {
    const saved = serialiseTitle(titleContent(title, mentions));
    expect(saved.title).toBe(title.replace(/#[\p{L}\p{N}_-]+/gu, (tag) => tag.toLowerCase()));
  });

  it("collects each mentioned person once, with the title's hashtags", () => {
    const saved = serialiseTitle(titleContent("@Ann Lee, @Ann and @Ann Lee #A #a", [ann, annie]));
    expect(saved).toEqual({
      title: "@Ann Lee, @Ann and @Ann Lee #a #a",
      hashtags: ["a"],
      mentionIds: [7, 8],
      mentionNames: ["Ann Lee", "Ann"],
    });
  });

  it("keeps a title on one line and trims it", () => {
    expect(serialiseTitle(titleContent("  one\r\n two \n\nthree ", [])).title).toBe(
      "one two three",
    );
  });

  it("gives an empty paragraph for an empty title", () => {
    expect(titleContent("", [])).toEqual({ type: "doc", content: [{ type: "paragraph" }] });
    expect(serialiseTitle(titleContent("", [])).title).toBe("");
  });
});

describe("which hashtags become chips", () => {
  it.each<[string, string, number | null, string[]]>([
    ["one left behind by the caret", "#Run now", 8, ["run"]],
    ["not the one the caret is in", "#run now", 2, []],
    ["not the one the caret ends", "#run now", 4, []],
    ["one the caret stands before", "#run now", 0, ["run"]],
    ["not a trailing one while typing", "go #run", 7, []],
    ["a trailing one on leaving", "go #run", null, ["run"]],
    ["every standing one on leaving", "#a b #c-d_e\t#f", null, ["a", "c-d_e", "f"]],
    ["not one glued to a word", "C#dev x", null, []],
    ["not one glued to a mark", "#run, now", null, []],
    ["Unicode tags", "#čaj #日本 x", 10, ["čaj", "日本"]],
    ["a lone number sign", "# x", null, []],
  ])("%s", (_name, text, caret, names) => {
    expect(hashtagsToChip(text, caret).map((range) => range.name)).toEqual(names);
  });

  it("gives the offsets of the tag with its number sign", () => {
    expect(hashtagsToChip("a #Bc d", null)).toEqual([{ from: 2, to: 5, name: "bc" }]);
  });
});
