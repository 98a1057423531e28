import { describe, expect, it } from "vitest";
import { hashtagNames, writtenHashtags } from "../hashtags";
import { hasUnresolvedMention, keepPicked, mentionedPeople, withoutMentions } from "./mentions";
import { titleSegments } from "./title-segments";

const ANN = { id: 1, display_name: "Ann" };
const ANN_LEE = { id: 2, display_name: "Ann Lee" };
const JIRI = { id: 3, display_name: "Jiří Nováček" };
const PEOPLE = [ANN, ANN_LEE, JIRI];

describe("hashtags of a text", () => {
  it.each([
    ["Pivo s #přáteli a #Přáteli", ["přáteli"], ["#přáteli"]],
    ["日本語 #東京 #한국 #тег", ["東京", "한국", "тег"], ["#東京", "#한국", "#тег"]],
    ["#a-b_1, #2026! and # alone ## ##x", ["a-b_1", "2026", "x"], ["#a-b_1", "#2026", "#x"]],
    ["emoji #🎉 is no tag", [], []],
  ])("%s", (text, names, written) => {
    expect(hashtagNames(text)).toEqual(names);
    expect(writtenHashtags(text)).toEqual(written);
  });
});

describe("mentions against the known people, longest names first", () => {
  it.each([
    ["lunch with @Ann Lee tomorrow", [ANN_LEE]],
    ["lunch with @Ann tomorrow", [ANN]],
    ["@Ann, @Ann Lee and @Ann Lee again", [ANN, ANN_LEE]],
    ["(@Ann Lee) and @Jiří Nováček.", [JIRI]], // "(@" is no start: the @ must follow whitespace
    ["ask @Jiří Nováček! then @Ann Leeway", [JIRI, ANN]], // "Ann Lee" must end at a boundary
    ["mail ann@Ann.example", []],
    ["@Ann Lee\n@Ann\t@Jiří Nováček", [ANN_LEE, ANN, JIRI]],
  ])("%s", (text, people) => {
    expect(mentionedPeople(text, PEOPLE)).toEqual(people);
  });
});

describe("unresolved mentions", () => {
  it.each([
    ["call @Ann Lee today", ["Ann Lee"], false],
    ["call @Ann Lee today", ["Ann"], false], // "@Ann" ends at the blank before "Lee"
    ["call @Ann Lee today", [], true],
    ["call @Bob", ["Ann"], true],
    ["@Ann@Ann", ["Ann"], true],
    ["email me at a@b.cz", [], false],
    ["a lone @ and # sign", [], false],
    ["@Ann Lee, @Ann: both picked", ["Ann", "Ann Lee"], false],
    ["", [], false],
  ])("%s with %j picked → %s", (text, picked, unresolved) => {
    expect(hasUnresolvedMention(text, picked)).toBe(unresolved);
  });

  it("removes repeatedly, so a removal that exposes another mention removes that too", () => {
    expect(withoutMentions("x @Ann @Ann Lee y", ["Ann", "Ann Lee"])).toBe("x   y");
  });

  it("drops a picked person once the text no longer holds their mention", () => {
    expect(keepPicked([ANN, ANN_LEE], "see @Ann Le")).toEqual([ANN]);
  });
});

describe("title segments", () => {
  it("splits text, hashtag chips and mention chips, trying longer names first", () => {
    expect(titleSegments("Call @Ann Lee about #Trip-2026, ask @Ann", ["Ann", "Ann Lee"])).toEqual([
      { kind: "text", text: "Call " },
      { kind: "mention", text: "@Ann Lee", name: "Ann Lee" },
      { kind: "text", text: " about " },
      { kind: "hashtag", text: "#Trip-2026", name: "trip-2026" },
      { kind: "text", text: ", ask " },
      { kind: "mention", text: "@Ann", name: "Ann" },
    ]);
  });

  it.each([
    ["plain text only", []],
    ["@Bob is not mentioned by the task", ["Ann"]],
    ["# and @ alone, ## and #🎉", ["Ann"]],
    ["שלום #עברית 🎉", []],
    ["line one\nline #two\n", []],
  ])("loses no character of %j", (title, names) => {
    const segments = titleSegments(title, names);
    expect(segments.map((segment) => segment.text).join("")).toBe(title);
  });

  it("shows right-to-left and CJK tags as chips", () => {
    expect(titleSegments("שלום #עברית x#東京").filter((s) => s.kind === "hashtag")).toEqual([
      { kind: "hashtag", text: "#עברית", name: "עברית" },
      { kind: "hashtag", text: "#東京", name: "東京" },
    ]);
  });
});
