import type { Todo } from "@quorvel/domain";
import { describe, expect, it } from "vitest";
import { resolveCardLook, contrastColor, type TaskTheme } from "./card-look";
import {
  accentColor,
  checkboxAction,
  commentTooltip,
  descriptionKind,
  isDimmed,
} from "./card-rules";
import { sharerPrefix } from "../tasks/title-prefixes";

const task = (fields: Partial<Todo> = {}): Todo => ({ id: 1, title: "T", ...fields });

describe("the card's checkbox", () => {
  it.each<[string, Partial<Todo>, boolean, string]>([
    ["a plain task is ticked at once", {}, true, "now"],
    ["a subtask waits before it is sent", { parent_todo_id: 9 }, true, "delay"],
    [
      "open subtasks by progress refuse",
      { subtask_progress: { completed: 1, total: 2 } },
      true,
      "refuse",
    ],
    [
      "without progress, an open subtask refuses",
      { subtasks: [task({ id: 2 }), task({ id: 3, is_completed: true })] },
      true,
      "refuse",
    ],
    [
      "dropped and completed subtasks do not",
      { subtasks: [task({ id: 2, is_dropped: true }), task({ id: 3, is_completed: true })] },
      true,
      "now",
    ],
    [
      "unticking is never refused",
      { is_completed: true, subtask_progress: { completed: 0, total: 2 } },
      false,
      "now",
    ],
  ])("%s", (_case, fields, completing, expected) => {
    expect(checkboxAction(task(fields), completing)).toBe(expected);
  });
});

describe("the description's kind", () => {
  it.each([
    [undefined, null],
    ["   ", null],
    ["Notes for later", "text"],
    ["See https://example.test/page", "link"],
    ["[the page](https://example.test)", "link"],
    ["Look ![plan](https://example.test/plan.png) here", "image"],
  ])("%j is %j", (description, kind) => {
    expect(descriptionKind(description)).toBe(kind);
  });
});

describe("prefixes, counts and coaches", () => {
  it("cuts the sharer's name to 12 characters, counting characters not code units", () => {
    expect(sharerPrefix("Bartholomew Jones")).toBe("Bartholomew … › ");
    expect(sharerPrefix("😀".repeat(14))).toBe(`${"😀".repeat(12)}… › `);
  });

  it("says comment or comments, and the unread ones", () => {
    const english = (parts: ReturnType<typeof commentTooltip>) =>
      parts
        .map((p) => p.english.replace(/\{\{(\w+)\}\}/g, (_, k) => String(p.values?.[k])))
        .join("");
    expect(english(commentTooltip(1, 0))).toBe("1 comment");
    expect(english(commentTooltip(3, 2))).toBe("3 comments (2 unread)");
  });

  it("takes the coach's colour, the default one for a coach without, none without coach", () => {
    const colors = new Map([[4, "#aa3377"]]);
    expect(accentColor(task({ coach_id: 4 }), colors)).toBe("#aa3377");
    expect(accentColor(task({ coach_id: 5 }), colors)).toBe("#2C8FC9");
    expect(accentColor(task(), colors)).toBeNull();
  });

  it("dims tasks of other coaches only while a coach is active", () => {
    expect(isDimmed(task({ coach_id: 4 }), 4)).toBe(false);
    expect(isDimmed(task({ coach_id: 5 }), 4)).toBe(true);
    expect(isDimmed(task(), 4)).toBe(true);
    expect(isDimmed(task({ coach_id: 5 }), null)).toBe(false);
  });
});

describe("the theme's look", () => {
  const theme: TaskTheme = {
    id: 3,
    properties: {
      collapsed: { light: { bg_color: "#ffffff" }, dark: { bg_color: "#000" } },
      outline: { light: { color: "#123456" } },
      checkbox: { light: { shape: "square", color: "#00aa00", checked_color: "#005500" } },
      subtask: { light: { bg_color: "#eeeeee" } },
    },
  };
  const parent = task({ theme_id: 3 });
  const child = task({ id: 2, parent_todo_id: 1, theme_id: null });

  it.each([
    ["#ffffff", "#1a1a2e"],
    ["#000", "#f0f0f8"],
    ["rgb(0, 0, 0)", undefined],
  ])("contrast text on %s is %s", (background, expected) => {
    expect(contrastColor(background)).toBe(expected);
  });

  it("gives a top-level task its theme, with the title in the contrast colour", () => {
    expect(resolveCardLook(parent, null, [theme], false)).toEqual({
      background: "#ffffff",
      titleColor: "#1a1a2e",
      outline: "#123456",
      checkboxShape: "square",
      checkboxColor: "#00aa00",
      checkedColor: "#005500",
      images: {},
    });
  });

  it("gives a subtask the parent's look with only the overridden background changed", () => {
    expect(resolveCardLook(child, parent, [theme], false)).toEqual({
      background: "#eeeeee",
      titleColor: "#1a1a2e",
      outline: "#123456",
      checkboxShape: "square",
      checkboxColor: "#00aa00",
      checkedColor: "#005500",
    });
  });

  it("leaves the card alone without values for the appearance or without the theme", () => {
    const darkOnly: TaskTheme = { id: 3, properties: { outline: { dark: { color: "#fff" } } } };
    expect(resolveCardLook(parent, null, [darkOnly], false)).toBeNull();
    expect(resolveCardLook(parent, null, [], false)).toBeNull();
    // The dark half has no subtask override: subtasks keep the plain card.
    expect(resolveCardLook(child, parent, [theme], true)).toBeNull();
  });
});
