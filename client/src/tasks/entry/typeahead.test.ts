import { describe, expect, it } from "vitest";
import { openMenu, suggestHashtags, suggestPeople, takeHashtag, takePerson } from "./typeahead";

/** The menu open at the caret; a test that expects one fails here when none opens. */
function menuAt(text: string, caret: number) {
  const menu = openMenu(text, caret);
  if (!menu) throw new Error(`no menu opens in ${text}`);
  return menu;
}

/** The text with "|" marking the caret. */
const at = (marked: string) => ({ text: marked.replace("|", ""), caret: marked.indexOf("|") });

describe("which menu opens at the caret", () => {
  it.each([
    ["buy #Gro|", { kind: "hashtag", at: 4, query: "gro" }],
    ["#|", { kind: "hashtag", at: 0, query: "" }],
    ["buy #groceries |", null], // a blank ends the tag
    ["glued#tag|", null], // the sign must start the text or follow whitespace
    ["call @Ann L|", { kind: "mention", at: 5, query: "Ann L" }], // names with blanks
    ["call @Ann #fa|", { kind: "hashtag", at: 10, query: "fa" }], // the hashtag menu goes first
    ["@Ann glued#x|", { kind: "mention", at: 0, query: "Ann glued#x" }],
    ["#tag then @Jiř|", { kind: "mention", at: 10, query: "Jiř" }],
    ["mail a@b|", null],
    ["@Ann| and more", { kind: "mention", at: 0, query: "Ann" }],
    ["/filter:#wo|", null], // commands are the tag tools' business
    ["plain text|", null],
  ])("%s", (marked, menu) => {
    const { text, caret } = at(marked);
    expect(openMenu(text, caret)).toEqual(menu);
  });
});

describe("suggestions and taking one", () => {
  const tags = ["work", "Workout", "home", "wood", "w1", "w2", "w3"].map((name) => ({ name }));
  const friends = [
    { id: 1, display_name: "Ann" },
    { id: 2, display_name: "Ann Lee" },
    { id: 3, display_name: "anna" },
    { id: 4, display_name: "Bob" },
  ];

  it("suggests at most five, by lower-cased prefix, leaving out people picked", () => {
    expect(suggestHashtags(tags, "").map((t) => t.name)).toEqual(
      tags.slice(0, 5).map((t) => t.name),
    );
    expect(suggestHashtags(tags, "WO").map((t) => t.name)).toEqual(["work", "Workout", "wood"]);
    expect(suggestPeople(friends, "ann", [1]).map((p) => p.id)).toEqual([2, 3]);
  });

  it.each([
    ["buy #gr|", "groceries", "buy #groceries |"],
    ["buy #gr| now", "groceries", "buy #groceries| now"], // a blank follows already
  ])("taking a tag in %s", (marked, name, expected) => {
    const { text, caret } = at(marked);
    const edit = takeHashtag(text, caret, menuAt(text, caret), name);
    expect(edit.text.slice(0, edit.caret) + "|" + edit.text.slice(edit.caret)).toBe(expected);
  });

  it("taking a person inserts the whole display name and a blank", () => {
    const { text, caret } = at("lunch @Ann L|");
    const edit = takePerson(text, caret, menuAt(text, caret), { id: 2, display_name: "Ann Lee" });
    expect(edit).toEqual({ text: "lunch @Ann Lee ", caret: 15 });
  });
});
