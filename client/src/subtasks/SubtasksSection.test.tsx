// @vitest-environment happy-dom
// The subtask section as a person types into it: the add input's Enter, Escape and blur rules, an
// over-long title refused with the text kept, a refused create giving the text back, the wait
// before a ticked subtask is sent, and the refusal to complete a task with open subtasks.

import type { Todo } from "@quorvel/domain";
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import i18n from "i18next";
import { act, type ReactNode } from "react";
import { createRoot, type Root } from "react-dom/client";
import { initReactI18next } from "react-i18next";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { EncryptionContext, type EncryptionState } from "../offline/encryption/encryption-context";

const ops = vi.hoisted(() => ({
  create: vi.fn<(parent: Todo, text: string) => Promise<boolean>>(),
  reorder: vi.fn<(parentId: number, ids: number[]) => Promise<boolean>>(),
  toggle: vi.fn(),
  setDropped: vi.fn(),
  update: vi.fn(),
  toastError: vi.fn(),
}));
vi.mock("./use-subtask-operations", () => ({
  useSubtaskOperations: () => ({ create: ops.create, reorder: ops.reorder }),
}));
vi.mock("../tasks/use-task-operations", () => ({
  useTaskOperations: () => ({
    toggle: ops.toggle,
    setDropped: ops.setDropped,
    update: ops.update,
  }),
}));
vi.mock("sonner", () => ({ toast: { error: ops.toastError, info: vi.fn(), success: vi.fn() } }));

const { SubtasksSection } = await import("./SubtasksSection");
const { TaskCard } = await import("./TaskCard");

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const ENCRYPTION: EncryptionState = {
  key: null,
  salt: null,
  hasKey: false,
  hasServerKey: false,
  serverKeyCheck: null,
  serverSalt: null,
  setKey: () => {},
  clearKey: () => {},
  isLoading: false,
};
const PARENT: Todo = {
  id: 1,
  title: "Move house",
  subtasks: [
    { id: 11, title: "Pack books", parent_todo_id: 1 },
    { id: 12, title: "Call movers", parent_todo_id: 1 },
  ],
  subtask_progress: { completed: 0, total: 2 },
};

let root: Root | null = null;

beforeAll(async () => {
  await i18n.use(initReactI18next).init({ lng: "en", resources: {} });
});

beforeEach(() => {
  ops.create.mockResolvedValue(true);
  ops.reorder.mockResolvedValue(true);
});

afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = "";
  vi.clearAllMocks();
  vi.useRealTimers();
});

function render(node: ReactNode) {
  const container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
  act(() =>
    root?.render(
      <QueryClientProvider client={new QueryClient()}>
        <EncryptionContext.Provider value={ENCRYPTION}>{node}</EncryptionContext.Provider>
      </QueryClientProvider>,
    ),
  );
  return container;
}

const button = (name: string) =>
  [...document.querySelectorAll("button")].find((b) => b.textContent?.trim() === name);
const addInput = () => document.querySelector<HTMLInputElement>(".subtask-add-input");

function type(input: HTMLInputElement, text: string) {
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")?.set;
  act(() => {
    setter?.call(input, text);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
}
const press = (target: Element, key: string) =>
  act(() => {
    target.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true }));
  });

function openInput() {
  act(() => button("Add subtask")?.click());
  const input = addInput();
  if (!input) throw new Error("the add input did not open");
  return input;
}

describe("the add-subtask input", () => {
  it("adds the trimmed text on Enter and stays open and focused", async () => {
    render(<SubtasksSection parent={PARENT} readOnly={false} />);
    const input = openInput();
    expect(document.activeElement).toBe(input);
    expect(input.placeholder).toBe("Add subtask...");
    type(input, "  Buy boxes ");
    press(input, "Enter");
    expect(ops.create).toHaveBeenCalledWith(PARENT, "  Buy boxes ");
    expect(addInput()).toBe(input);
    expect(input.value).toBe("");
    expect(document.activeElement).toBe(input);
    // Enter on nothing adds nothing.
    type(input, "   ");
    press(input, "Enter");
    expect(ops.create).toHaveBeenCalledTimes(1);
  });

  it("clears and closes on Escape without letting the Escape reach the dialog", () => {
    const outer = vi.fn();
    render(
      <div onKeyDown={(event) => event.key === "Escape" && outer()}>
        <SubtasksSection parent={PARENT} readOnly={false} />
      </div>,
    );
    const input = openInput();
    type(input, "Half typed");
    press(input, "Escape");
    expect(addInput()).toBeNull();
    expect(outer).not.toHaveBeenCalled();
    expect(openInput().value).toBe("");
  });

  it("closes when left empty and stays open when left with text", () => {
    render(<SubtasksSection parent={PARENT} readOnly={false} />);
    const input = openInput();
    type(input, "Keep me");
    act(() => input.blur());
    expect(addInput()?.value).toBe("Keep me");
    act(() => input.focus());
    type(input, "  ");
    act(() => input.blur());
    expect(addInput()).toBeNull();
  });

  it("refuses a 5,000-character title with a message and keeps the text", () => {
    render(<SubtasksSection parent={PARENT} readOnly={false} />);
    const input = openInput();
    const long = "x".repeat(5000);
    type(input, long);
    press(input, "Enter");
    expect(ops.create).not.toHaveBeenCalled();
    expect(input.value).toBe(long);
    expect(input.getAttribute("aria-invalid")).toBe("true");
    const alert = document.querySelector('[role="alert"]');
    expect(alert?.textContent).toBe("A subtask title can be at most 1000 characters long");
    expect(input.getAttribute("aria-describedby")).toBe(alert?.id);
  });

  it("gives a refused title back to an empty input", async () => {
    let refuse: (ok: boolean) => void = () => {};
    ops.create.mockReturnValue(new Promise((resolve) => (refuse = resolve)));
    render(<SubtasksSection parent={PARENT} readOnly={false} />);
    const input = openInput();
    type(input, "Offline idea");
    press(input, "Enter");
    expect(input.value).toBe("");
    await act(async () => refuse(false));
    expect(input.value).toBe("Offline idea");
  });

  it("is not offered on a read-only task, nor are checkboxes or handles", () => {
    render(<SubtasksSection parent={PARENT} readOnly />);
    expect(button("Add subtask")).toBeUndefined();
    expect(document.querySelector(".task-card-drag")).toBeNull();
    const boxes = [...document.querySelectorAll<HTMLButtonElement>('[role="checkbox"]')];
    expect(boxes.map((box) => box.disabled)).toEqual([true, true]);
  });
});

describe("the card's checkbox", () => {
  it("sends a ticked subtask after 180 ms, locked meanwhile", () => {
    vi.useFakeTimers();
    const onToggle = vi.fn();
    render(
      <ul>
        <TaskCard todo={PARENT.subtasks?.[0] as Todo} hasKey actions={{ onToggle }} />
      </ul>,
    );
    const box = document.querySelector<HTMLButtonElement>('[role="checkbox"]');
    act(() => box?.click());
    expect(box?.getAttribute("aria-checked")).toBe("true");
    expect(box?.disabled).toBe(true);
    act(() => vi.advanceTimersByTime(179));
    expect(onToggle).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(1));
    expect(onToggle).toHaveBeenCalledWith(PARENT.subtasks?.[0], true);
  });

  it("shows its counts with their tooltips, the status icon and a ticking age clock", () => {
    vi.useFakeTimers({ now: new Date(2026, 2, 10, 12, 0, 0) });
    const todo: Todo = {
      ...PARENT,
      created_at: new Date(2026, 2, 10, 11, 59, 55).toISOString(),
      comment_count: 3,
      unread_comment_count: 2,
      subtask_progress: { completed: 1, total: 2 },
    };
    render(
      <ul>
        <TaskCard todo={todo} hasKey />
      </ul>,
    );
    const tooltip = (kind: string) =>
      document.querySelector(`[data-count="${kind}"]`)?.getAttribute("title");
    expect(tooltip("subtasks")).toBe("1 of 2 subtasks completed");
    expect(tooltip("comment")).toBe("3 comments (2 unread)");
    expect(document.querySelector(".task-card-badge")?.textContent).toBe("2");
    // Created today without dates: the new-item mark.
    expect(document.querySelector(".task-card-status")?.getAttribute("title")).toBe(
      "New item - will move to Later section tomorrow",
    );
    const clock = () =>
      document.querySelector('[data-count="clock"] > span[aria-hidden]')?.textContent;
    expect(clock()).toBe("00m 05s");
    act(() => vi.advanceTimersByTime(2000));
    expect(clock()).toBe("00m 07s");
    expect(tooltip("clock")).toBe("00 minutes, 07 seconds");
  });

  it("restores a dropped task, pins an open one, and asks for the passphrase of a locked one", () => {
    vi.useFakeTimers({ now: new Date(2026, 2, 10, 12, 0, 0) });
    const actions = { onRestore: vi.fn(), onPin: vi.fn(), onOpen: vi.fn(), onUnlock: vi.fn() };
    const old = "2026-03-01T08:00:00Z";
    const dropped: Todo = { id: 5, title: "Skip gym", is_dropped: true, created_at: old };
    const open: Todo = { id: 6, title: "Plan trip", created_at: old };
    const secret: Todo = { id: 7, title: "gAAAA-token", privacy: "private", created_at: old };
    render(
      <ul>
        <TaskCard todo={dropped} hasKey={false} actions={actions} />
        <TaskCard todo={open} hasKey={false} actions={actions} />
        <TaskCard todo={secret} hasKey={false} actions={actions} />
      </ul>,
    );
    const byLabel = (label: string) =>
      document.querySelector<HTMLButtonElement>(`button[aria-label='${label}']`);
    // A dropped task has no checkbox, only the mark that restores it.
    expect(document.querySelectorAll('[role="checkbox"]')).toHaveLength(2);
    act(() => byLabel('Restore "Skip gym"')?.click());
    expect(actions.onRestore).toHaveBeenCalledWith(dropped);

    act(() => byLabel("Pin to Today")?.click());
    expect(actions.onPin).toHaveBeenCalledWith(open, { pinned_to_today_date: "2026-03-10" });

    const titles = [...document.querySelectorAll<HTMLButtonElement>("button.task-card-title")];
    expect(titles.map((title) => title.textContent)).toEqual(["Skip gym", "Plan trip", "•••••"]);
    act(() => titles[2]?.click());
    expect(actions.onUnlock).toHaveBeenCalledTimes(1);
    expect(actions.onOpen).not.toHaveBeenCalled();
    act(() => titles[1]?.click());
    expect(actions.onOpen).toHaveBeenCalledWith(open);
  });

  it("refuses to complete a task with open subtasks", () => {
    const onToggle = vi.fn();
    render(
      <ul>
        <TaskCard todo={PARENT} hasKey actions={{ onToggle }} />
      </ul>,
    );
    act(() => document.querySelector<HTMLButtonElement>('[role="checkbox"]')?.click());
    expect(onToggle).not.toHaveBeenCalled();
    expect(ops.toastError).toHaveBeenCalledWith("Complete all subtasks first");
  });
});
