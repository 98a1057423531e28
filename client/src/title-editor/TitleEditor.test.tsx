// @vitest-environment happy-dom
// The title editor driven the way the editing view receives input: typed text goes through the
// view's text-input handling, keys are real keydown events on the editable element, a paste goes
// through the view's paste path. (Caret movement by the browser itself is not simulated here.)

import type { Editor } from "@tiptap/react";
import i18n from "i18next";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { initReactI18next } from "react-i18next";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { TitleEditor, type TitleEditorProps } from "./TitleEditor";
import type { TitleSave } from "./title-patch";

vi.mock("sonner", () => ({ toast: Object.assign(vi.fn(), { error: vi.fn() }) }));
const { toast } = await import("sonner");

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const ann = { id: 7, display_name: "Ann Lee" };
const bo = { id: 9, display_name: "Bo" };
const UNRESOLVED = "Some @mentions could not be resolved — person not found or sharing not enabled";
let root: Root | null = null;

beforeAll(async () => {
  await i18n.use(initReactI18next).init({ lng: "en", resources: {} });
});

afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = "";
  vi.clearAllMocks();
  vi.useRealTimers();
});

function mount(overrides: Partial<TitleEditorProps> = {}) {
  const onSave = vi.fn<(saved: TitleSave) => void>();
  const onCancel = vi.fn();
  const props: TitleEditorProps = {
    title: "",
    hashtags: [{ name: "run", color: "#ff0000" }],
    mentions: [],
    friends: [ann, bo],
    hashtagSuggestions: [
      { name: "run", color: "#ff0000" },
      { name: "read", color: "#00ff00" },
    ],
    onSave,
    onCancel,
    ...overrides,
  };
  const container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
  act(() => root?.render(<TitleEditor {...props} />));
  const line = container.querySelector<HTMLElement>('[role="combobox"]');
  const editor = (line as (HTMLElement & { editor?: Editor }) | null)?.editor;
  if (!line || !editor) throw new Error("no editor");
  // The caret at the end of the title, as after a click behind it.
  act(() => {
    editor.commands.setTextSelection(editor.state.doc.content.size - 1);
    editor.view.focus();
  });
  return { line, editor, onSave, onCancel };
}

/** Types text as the view receives it: each character offered to the text-input handlers first. */
function type(editor: Editor, text: string) {
  for (const char of text) {
    act(() => {
      const { view } = editor;
      const { from, to } = view.state.selection;
      const handled = view.someProp("handleTextInput", (f) =>
        f(view, from, to, char, () => view.state.tr.insertText(char, from, to)),
      );
      if (!handled) view.dispatch(view.state.tr.insertText(char, from, to));
    });
  }
}

function press(line: HTMLElement, key: string) {
  const event = new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true });
  act(() => void line.dispatchEvent(event));
  return event;
}

const chips = (line: HTMLElement) =>
  [...line.querySelectorAll<HTMLElement>(".title-chip")].map((chip) => chip.textContent);
const options = () =>
  [...document.querySelectorAll<HTMLElement>('[role="listbox"] [role="option"]')].map(
    (option) =>
      `${option.getAttribute("aria-selected") === "true" ? "*" : ""}${option.textContent}`,
  );

describe("hashtags", () => {
  it("turns a typed hashtag into a lower-cased chip once the caret has left it", () => {
    const { line, editor } = mount();
    type(editor, "#Run");
    expect(chips(line)).toEqual([]);
    expect(options()).toEqual(["*#run"]);
    type(editor, " ");
    expect(chips(line)).toEqual(["#run"]);
    expect(
      line.querySelector<HTMLElement>("[data-hashtag]")?.style.getPropertyValue("--tag-color"),
    ).toBe("#ff0000");
    expect(editor.getText()).toBe("#run ");
  });

  it("chips a trailing hashtag on Enter and saves", () => {
    const { line, editor, onSave } = mount();
    type(editor, "Run #run");
    press(line, "Escape"); // closes the hashtag menu only
    expect(options()).toEqual([]);
    press(line, "Enter");
    expect(chips(line)).toEqual(["#run"]);
    expect(onSave).toHaveBeenCalledWith({
      title: "Run #run",
      hashtags: ["run"],
      mentionIds: [],
      mentionNames: [],
    });
  });

  it("opens a tag in front of a word instead of glueing the sign to it", () => {
    const { line, editor, onSave } = mount({ title: "word" });
    act(() => void editor.commands.setTextSelection(1));
    type(editor, "#");
    expect(editor.getText()).toBe("# word");
    expect(editor.state.selection.head).toBe(2);
    type(editor, "Home");
    expect(chips(line)).toEqual([]); // the caret is still in it
    press(line, "Tab"); // takes nothing: no suggestion starts with "home"
    press(line, "Enter");
    expect(onSave).toHaveBeenCalledWith(expect.objectContaining({ title: "#home word" }));
  });

  it("takes a suggestion with Tab after moving the highlight, wrapping around", () => {
    const { line, editor, onSave } = mount({ title: "Go" });
    type(editor, " #r");
    expect(options()).toEqual(["*#run", "#read"]);
    press(line, "ArrowUp");
    expect(options()).toEqual(["#run", "*#read"]);
    expect(line.getAttribute("aria-activedescendant")).toBe(
      document.querySelectorAll('[role="option"]')[1]?.id,
    );
    press(line, "Tab");
    expect(chips(line)).toEqual(["#read"]);
    expect(line.getAttribute("aria-expanded")).toBe("false");
    type(editor, "now");
    press(line, "Enter");
    expect(onSave).toHaveBeenCalledWith(expect.objectContaining({ title: "Go #read now" }));
  });
});

describe("mentions", () => {
  it("serialises a person picked from the menu as @ and the display name", () => {
    const { line, editor, onSave } = mount({ title: "Call" });
    type(editor, " @Ann L");
    expect(options()).toEqual(["*Ann Lee"]);
    expect(line.getAttribute("aria-expanded")).toBe("true");
    press(line, "Enter");
    expect(chips(line)).toEqual(["@Ann Lee"]);
    type(editor, "today");
    press(line, "Enter");
    expect(onSave).toHaveBeenCalledWith({
      title: "Call @Ann Lee today",
      hashtags: [],
      mentionIds: [7],
      mentionNames: ["Ann Lee"],
    });
  });

  it("refuses to save a mention that was typed but not picked", () => {
    const { line, editor, onSave } = mount({ title: "Call" });
    type(editor, " @Zed");
    press(line, "Enter");
    expect(onSave).not.toHaveBeenCalled();
    expect(toast.error).toHaveBeenCalledWith(UNRESOLVED);
  });

  it("keeps an at sign as plain text in a title without mentions, offering nobody", () => {
    const { line, editor, onSave } = mount({ title: "Call", withMentions: false });
    type(editor, " @Ann");
    expect(options()).toEqual([]);
    press(line, "Enter");
    expect(toast.error).not.toHaveBeenCalled();
    expect(onSave).toHaveBeenCalledWith({
      title: "Call @Ann",
      hashtags: [],
      mentionIds: [],
      mentionNames: [],
    });
  });

  it("shows the task's mentions as chips and deletes one as a unit", () => {
    const { line, onSave } = mount({ title: "Ask @Ann Lee", mentions: [ann] });
    expect(chips(line)).toEqual(["@Ann Lee"]);
    press(line, "Backspace");
    expect(chips(line)).toEqual([]);
    press(line, "Enter");
    expect(onSave).toHaveBeenCalledWith(expect.objectContaining({ title: "Ask", mentionIds: [] }));
  });
});

describe("cancel and leaving", () => {
  it("puts back the last saved title on Escape and cancels", () => {
    const { line, editor, onSave, onCancel } = mount({ title: "Run #run", mentions: [] });
    type(editor, " far");
    expect(editor.getText()).toBe("Run #run far");
    press(line, "Escape");
    expect(editor.getText()).toBe("Run #run");
    expect(chips(line)).toEqual(["#run"]);
    expect(onCancel).toHaveBeenCalledOnce();
    expect(onSave).not.toHaveBeenCalled();
  });

  it("returns to the value saved last, not the one it started with", () => {
    const { line, editor } = mount({ title: "One" });
    type(editor, " two");
    press(line, "Enter");
    type(editor, " three");
    press(line, "Escape");
    expect(editor.getText()).toBe("One two");
  });

  it("chips the remaining hashtags and saves when the focus leaves", () => {
    const { line, editor, onSave } = mount({ title: "" });
    type(editor, "#Gym"); // no suggestion starts with "gym": no menu
    const other = document.body.appendChild(document.createElement("button"));
    act(() => other.focus());
    expect(chips(line)).toEqual(["#gym"]);
    expect(onSave).toHaveBeenCalledWith(expect.objectContaining({ title: "#gym" }));
  });

  it("waits 100 ms before saving when a menu was open and the focus went nowhere", () => {
    vi.useFakeTimers();
    const { line, editor, onSave } = mount({ title: "" });
    type(editor, "#re");
    expect(options()).toEqual(["*#read"]);
    act(() => line.blur());
    expect(onSave).not.toHaveBeenCalled();
    act(() => void vi.advanceTimersByTime(100));
    expect(onSave).toHaveBeenCalledWith(expect.objectContaining({ title: "#re" }));
  });

  it("saves nothing when read-only", () => {
    const { line, editor, onSave } = mount({ title: "Fixed", readOnly: true });
    expect(editor.isEditable).toBe(false);
    press(line, "Enter");
    act(() => line.blur());
    expect(onSave).not.toHaveBeenCalled();
  });
});

describe("awkward input", () => {
  it("pastes a multi-line block as one line", () => {
    const { line, editor, onSave } = mount({ title: "" });
    act(() => void editor.view.pasteText("a\nb"));
    expect(editor.getText()).toBe("a b");
    press(line, "Enter");
    expect(onSave).toHaveBeenCalledWith(expect.objectContaining({ title: "a b" }));
  });

  it("takes 10,000 characters and right-to-left text", () => {
    const long = "x".repeat(10_000);
    const { line, editor, onSave } = mount({ title: long });
    type(editor, " שלום #עולם ");
    expect(chips(line)).toEqual(["#עולם"]);
    press(line, "Enter");
    expect(onSave).toHaveBeenCalledWith(
      expect.objectContaining({ title: `${long} שלום #עולם`, hashtags: ["עולם"] }),
    );
  });
});
