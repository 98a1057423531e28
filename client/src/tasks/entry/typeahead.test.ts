import { describe, expect, it } from "vitest";
import { keepPicked } from "./mentions";
import {
  insertAtCaret,
  moveHighlight,
  openMenu,
  suggestCommandPeople,
  suggestHashtags,
  suggestPeople,
  takeHashtag,
  takePerson,
  type Edit,
} from "./typeahead";

/** The menu open at the caret; a test that expects one fails here when none opens. */
function menuAt(text: string, caret: number) {
  const menu = openMenu(text, caret);
  if (!menu) throw new Error(`no menu opens in ${text}`);
  return menu;
}

/** The text with "|" marking the caret. */
const at = (marked: string) => ({ text: marked.replace("|", ""), caret: marked.indexOf("|") });
const marked = (edit: Edit) => edit.text.slice(0, edit.caret) + "|" + edit.text.slice(edit.caret);

describe("which menu opens at the caret", () => {
  it.each([
    ["buy #Gro|", { kind: "hashtag", at: 4, query: "gro" }],
    ["#|", { kind: "hashtag", at: 0, query: "" }],
    ["pivo #Přá|", { kind: "hashtag", at: 5, query: "přá" }], // Unicode tags, lower-cased
    ["旅行 #東|", { kind: "hashtag", at: 3, query: "東" }],
    ["buy #groceries |", null], // a blank ends the tag
    ["glued#tag|", null], // the sign must start the text or follow whitespace
    ["call @Ann L|", { kind: "mention", at: 5, query: "Ann L" }], // names with blanks
    ["call @|", { kind: "mention", at: 5, query: "" }],
    ["call @Ann #fa|", { kind: "hashtag", at: 10, query: "fa" }], // the hashtag menu goes first
    ["@Ann glued#x|", { kind: "mention", at: 0, query: "Ann glued#x" }],
    ["#tag then @Jiř|", { kind: "mention", at: 10, query: "Jiř" }],
    ["@Ann then mail a@b|", null], // the nearest "@" decides, and it follows no blank
    ["mail a@b|", null],
    ["@Ann| and more", { kind: "mention", at: 0, query: "Ann" }],
    ["plain text|", null],
    ["line\n#wo|", { kind: "hashtag", at: 5, query: "wo" }], // any whitespace starts a sign
  ])("%s", (markedText, menu) => {
    const { text, caret } = at(markedText);
    expect(openMenu(text, caret)).toEqual(menu === null ? null : { ...menu, command: null });
  });

  it.each([
    ["/filter:Wo|", { kind: "hashtag", at: 8, query: "wo", command: "filter" }],
    ["/filter:|", { kind: "hashtag", at: 8, query: "", command: "filter" }],
    ["/delete-tag:ho|", { kind: "hashtag", at: 12, query: "ho", command: "delete-tag" }],
    ["/rename-tag:ol|", { kind: "hashtag", at: 12, query: "ol", command: "rename-tag" }],
    ["/rename-tag:old:ne|", null], // the new name is not suggested
    ["/filter:work/filter:ho|", { kind: "hashtag", at: 20, query: "ho", command: "filter" }],
    ["/filter:two words|", null], // a tag parameter has no blank
    ["/user:Ann L|", { kind: "mention", at: 6, query: "Ann L", command: "user" }],
    ["/sort:old|", null],
    ["/fil|", null], // the command itself is the command menu's business
    ["/user:x #fa|", { kind: "mention", at: 6, query: "x #fa", command: "user" }], // no "#" menu
  ])("on a command line %s", (markedText, menu) => {
    const { text, caret } = at(markedText);
    expect(openMenu(text, caret)).toEqual(menu);
  });
});

describe("suggestions", () => {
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
    expect(suggestPeople(friends, "Ann L").map((p) => p.id)).toEqual([2]);
    expect(suggestPeople(friends, "nn")).toEqual([]); // a prefix, not anywhere in the name
  });

  it("suggests for /user: the friends, then other people mentioned, by any part of the name", () => {
    const mentioned = [
      { id: 9, display_name: "BOB" }, // a friend already, by lower-cased name
      { id: 8, display_name: "Hanna" },
      ...Array.from({ length: 12 }, (_, i) => ({ id: 20 + i, display_name: `Person ${i}` })),
    ];
    expect(suggestCommandPeople(friends, mentioned, "NN").map((p) => p.id)).toEqual([1, 2, 3, 8]);
    expect(suggestCommandPeople(friends, mentioned, "b").map((p) => p.id)).toEqual([4]);
    expect(suggestCommandPeople(friends, mentioned, "")).toHaveLength(10);
  });
});

describe("taking an entry", () => {
  const ANN_LEE = { id: 2, display_name: "Ann Lee" };

  it.each([
    ["buy #gr|", "groceries", "buy #groceries |"],
    ["buy #gr| now", "groceries", "buy #groceries| now"], // a blank follows already
    ["buy #gr|oc now", "groceries", "buy #groceries |oc now"], // only up to the caret is replaced
    ["#|", "přátelé", "#přátelé |"],
    ["/filter:wo|", "work", "/filter:work|"], // nothing after a command's parameter
    ["/rename-tag:wo|", "work", "/rename-tag:work:|"],
    ["/rename-tag:wo|:new", "work", "/rename-tag:work|:new"], // a ":" follows already
    ["/delete-tag:|", "work", "/delete-tag:work|"],
  ])("a tag in %s", (markedText, name, expected) => {
    const { text, caret } = at(markedText);
    expect(marked(takeHashtag(text, caret, menuAt(text, caret), name))).toBe(expected);
  });

  it.each([
    ["lunch @Ann L|", "lunch @Ann Lee |"],
    ["lunch @Ann L| today", "lunch @Ann Lee| today"],
    ["@|", "@Ann Lee |"],
    ["/user:an|", "/user:Ann Lee|"],
  ])("a person in %s", (markedText, expected) => {
    const { text, caret } = at(markedText);
    expect(marked(takePerson(text, caret, menuAt(text, caret), ANN_LEE))).toBe(expected);
  });

  it("keeps a picked person only while the text holds their whole mention", () => {
    const ANN = { id: 1, display_name: "Ann" };
    const { text, caret } = at("lunch @Ann L|");
    const taken = takePerson(text, caret, menuAt(text, caret), ANN_LEE);
    expect(keepPicked([ANN_LEE], taken.text)).toEqual([ANN_LEE]);
    expect(keepPicked([ANN_LEE, ANN], "lunch @Ann Le")).toEqual([ANN]);
    expect(keepPicked([ANN_LEE], "lunch Ann Lee")).toEqual([]);
  });
});

describe("a chip's markup put at the caret", () => {
  it.each([
    ["call mom|", "#family", "call mom #family |"],
    ["call mom |", "#family", "call mom #family |"],
    ["call| mom", "@Ann Lee", "call @Ann Lee| mom"],
    ["|call", "#x", "#x |call"],
  ])("%s + %s", (markedText, markup, expected) => {
    const { text, caret } = at(markedText);
    expect(marked(insertAtCaret(text, caret, markup))).toBe(expected);
  });
});

describe("the highlight under the arrow keys", () => {
  it.each([
    [-1, 3, 1, 0],
    [-1, 3, -1, 2],
    [2, 3, 1, 0],
    [0, 3, -1, 2],
    [1, 3, 1, 2],
    [0, 0, 1, -1],
  ] as const)("from %i of %i by %i → %i", (current, count, step, expected) => {
    expect(moveHighlight(current, count, step)).toBe(expected);
  });
});
