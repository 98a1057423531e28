// The title editor in Chromium, typed into with real key presses: the browser's own input, caret
// movement and deletion around the chips, which the DOM emulation of the unit tests cannot show.

import axe from "axe-core";
import i18n from "i18next";
import { createRoot, type Root } from "react-dom/client";
import { initReactI18next } from "react-i18next";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { userEvent } from "vitest/browser";
import { TitleEditor, type TitleEditorProps } from "./TitleEditor";
import type { TitleSave } from "./title-patch";

vi.mock("sonner", () => ({ toast: Object.assign(vi.fn(), { error: vi.fn() }) }));
const { toast } = await import("sonner");

const ann = { id: 7, display_name: "Ann Lee" };
let root: Root | null = null;

beforeAll(async () => {
  await i18n.use(initReactI18next).init({ lng: "en", resources: {} });
});

afterEach(() => {
  root?.unmount();
  root = null;
  document.body.innerHTML = "";
  vi.clearAllMocks();
});

async function mount(overrides: Partial<TitleEditorProps> = {}) {
  const onSave = vi.fn<(saved: TitleSave) => void>();
  const onCancel = vi.fn();
  const container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
  root.render(
    <TitleEditor
      title=""
      hashtags={[{ name: "run", color: "#ff0000" }]}
      mentions={[]}
      friends={[ann, { id: 9, display_name: "Bo" }]}
      hashtagSuggestions={[{ name: "run", color: "#ff0000" }]}
      onSave={onSave}
      onCancel={onCancel}
      {...overrides}
    />,
  );
  const line = await vi.waitFor(() => {
    const found = container.querySelector<HTMLElement>('[role="combobox"]');
    if (!found) throw new Error("no editor yet");
    return found;
  });
  await userEvent.click(line);
  // The end of the whole title, not of the line a long title wraps to.
  await userEvent.keyboard("{Control>}{End}{/Control}");
  return { line, onSave, onCancel };
}

const chips = (line: HTMLElement) =>
  [...line.querySelectorAll(".title-chip")].map((chip) => chip.textContent);
const saved = (onSave: ReturnType<typeof vi.fn>) =>
  (onSave.mock.calls.at(-1)?.[0] as TitleSave | undefined)?.title;

describe("the title editor under a real keyboard", () => {
  it("makes a lower-cased chip of a typed hashtag and saves on Enter", async () => {
    const { line, onSave } = await mount();
    await userEvent.keyboard("Go #Run ");
    await expect.poll(() => chips(line)).toEqual(["#run"]);
    await userEvent.keyboard("now{Enter}");
    expect(saved(onSave)).toBe("Go #run now");
    expect(line.textContent).toBe("Go #run now");
  });

  it("steps over a chip with the arrows and deletes it with one Backspace", async () => {
    const { line, onSave } = await mount({ title: "a #run b" });
    expect(chips(line)).toEqual(["#run"]);
    // From the end: "b", the blank, then the chip as one step, then the blank before it.
    await userEvent.keyboard("{ArrowLeft}{ArrowLeft}{ArrowLeft}x");
    await userEvent.keyboard("{Enter}");
    expect(saved(onSave)).toBe("a x#run b");
    await userEvent.keyboard("{End}{ArrowLeft}{ArrowLeft}{Backspace}{Enter}");
    await expect.poll(() => chips(line)).toEqual([]);
    expect(saved(onSave)).toBe("a x b");
  });

  it("picks a person from the menu and writes the mention out on save", async () => {
    const { line, onSave } = await mount({ title: "Call" });
    await userEvent.keyboard(" @ann l");
    const option = () => document.querySelector('[role="option"][aria-selected="true"]');
    await expect.poll(() => option()?.textContent).toBe("Ann Lee");
    expect(line.getAttribute("aria-activedescendant")).toBe(option()?.id);
    await userEvent.keyboard("{Enter}today{Enter}");
    expect(onSave.mock.calls.at(-1)?.[0]).toEqual({
      title: "Call @Ann Lee today",
      hashtags: [],
      mentionIds: [7],
      mentionNames: ["Ann Lee"],
    });
  });

  it("refuses a mention typed but not picked", async () => {
    const { onSave } = await mount({ title: "Call" });
    await userEvent.keyboard(" @Zed{Enter}");
    expect(onSave).not.toHaveBeenCalled();
    expect(toast.error).toHaveBeenCalledWith(
      "Some @mentions could not be resolved — person not found or sharing not enabled",
    );
  });

  it("keeps a menu closed with Escape while its query goes on, and opens it for a new sign", async () => {
    const { line, onCancel } = await mount({ title: "Go" });
    const listed = () => document.querySelectorAll('[role="option"]').length;
    await userEvent.keyboard(" #r");
    await expect.poll(listed).toBe(1);
    await userEvent.keyboard("{Escape}");
    await expect.poll(listed).toBe(0);
    await userEvent.keyboard("u");
    expect(listed()).toBe(0);
    await userEvent.keyboard("{Backspace}{Backspace}{Backspace}#r");
    await expect.poll(listed).toBe(1);
    expect(line.textContent).toBe("Go #r");
    expect(onCancel).not.toHaveBeenCalled();
  });

  it("puts the saved title back on Escape", async () => {
    const { line, onCancel } = await mount({ title: "Run #run" });
    await userEvent.keyboard(" far away{Escape}");
    await expect.poll(() => line.textContent).toBe("Run #run");
    expect(chips(line)).toEqual(["#run"]);
    expect(onCancel).toHaveBeenCalledOnce();
  });

  it("pastes a block of lines as one line", async () => {
    const { line, onSave } = await mount();
    const data = new DataTransfer();
    data.setData("text/plain", "a\nb\r\n  c");
    line.dispatchEvent(
      new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }),
    );
    await userEvent.keyboard("{Enter}");
    expect(saved(onSave)).toBe("a b c");
    expect(line.querySelectorAll("p")).toHaveLength(1);
  });

  it("takes a long title and right-to-left text", async () => {
    const long = "x".repeat(10_000);
    const { line, onSave } = await mount({ title: long });
    await userEvent.keyboard(" שלום #עולם {Enter}");
    await expect.poll(() => chips(line)).toEqual(["#עולם"]);
    // Compared as a flag: a mismatch of 10,000 characters would flood the report.
    expect(saved(onSave) === `${long} שלום #עולם`).toBe(true);
  });

  it("is an accessible combobox with its listbox open", async () => {
    const { line } = await mount({ title: "Call" });
    await userEvent.keyboard(" @A");
    await expect.poll(() => line.getAttribute("aria-expanded")).toBe("true");
    const results = await axe.run(document.body);
    const serious = results.violations.filter(
      (v) => v.impact === "serious" || v.impact === "critical",
    );
    expect(serious.map((v) => `${v.id}: ${v.nodes.map((n) => n.html).join(" | ")}`)).toEqual([]);
  });
});
