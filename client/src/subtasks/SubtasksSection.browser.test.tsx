// The subtask section in Chromium: the cards laid out for real, so the keyboard can drag a card
// past another (the drag measures where the cards are), and axe looks at the whole section.

import type { Todo } from "@quorvel/domain";
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import axe from "axe-core";
import i18n from "i18next";
import { createRoot, type Root } from "react-dom/client";
import { initReactI18next } from "react-i18next";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { page, userEvent } from "vitest/browser";
import { EncryptionContext, type EncryptionState } from "../offline/encryption/encryption-context";

const ops = vi.hoisted(() => ({
  reorder: vi.fn<(parentId: number, ids: number[]) => Promise<boolean>>(async () => true),
  create: vi.fn(async () => true),
}));
vi.mock("./use-subtask-operations", () => ({
  useSubtaskOperations: () => ({ create: ops.create, reorder: ops.reorder }),
}));
vi.mock("../tasks/use-task-operations", () => ({
  useTaskOperations: () => ({ toggle: vi.fn(), setDropped: vi.fn(), update: vi.fn() }),
}));
vi.mock("sonner", () => ({ toast: { error: vi.fn(), info: vi.fn(), success: vi.fn() } }));

const { SubtasksSection } = await import("./SubtasksSection");

const ENCRYPTION: EncryptionState = {
  key: null,
  salt: null,
  hasKey: true,
  hasServerKey: true,
  serverKeyCheck: null,
  serverSalt: null,
  setKey: () => {},
  clearKey: () => {},
  isLoading: false,
};

const created = new Date(Date.now() - 3 * 86_400_000).toISOString();
const PARENT: Todo = {
  id: 1,
  title: "Move house",
  subtasks: [
    { id: 11, title: "Pack #books", parent_todo_id: 1, created_at: created, coach_id: 4 },
    {
      id: 12,
      title: "Call movers",
      parent_todo_id: 1,
      created_at: created,
      description: "https://movers.example",
      syncStatus: "pending",
    },
    {
      id: 13,
      title: "Clean up",
      parent_todo_id: 1,
      created_at: created,
      is_completed: true,
      completed_at: new Date().toISOString(),
    },
  ],
  subtask_progress: { completed: 1, total: 3 },
};

let root: Root | null = null;

beforeAll(async () => {
  await i18n.use(initReactI18next).init({ lng: "en", resources: {} });
  // The app theme's colours and the page's global styles, as the page loads them, so contrast is
  // judged on the real palette.
  await Promise.all(
    ["/themes/default.css", "/src/styles.css", "/src/app/frame.css"].map((href) => {
      const sheet = document.createElement("link");
      sheet.rel = "stylesheet";
      sheet.href = href;
      const loaded = new Promise((resolve) => sheet.addEventListener("load", resolve));
      document.head.append(sheet);
      return loaded;
    }),
  );
  await page.viewport(900, 700);
});

afterEach(() => {
  root?.unmount();
  root = null;
  document.body.innerHTML = "";
  vi.clearAllMocks();
});

const THEME = {
  id: 3,
  properties: {
    collapsed: { light: { bg_color: "#fdf6e3" } },
    checkbox: { light: { shape: "square", color: "#b58900" } },
    subtask: { light: { bg_color: "#eee8d5", title_color: "#073642" } },
  },
};

function mount(parent: Todo = PARENT) {
  const container = document.createElement("main");
  container.style.width = "520px";
  container.style.padding = "16px";
  document.body.append(container);
  root = createRoot(container);
  root.render(
    <QueryClientProvider client={new QueryClient()}>
      <EncryptionContext.Provider value={ENCRYPTION}>
        <SubtasksSection
          parent={parent}
          themes={[THEME]}
          readOnly={false}
          onOpenSubtask={() => {}}
          coachColors={new Map([[4, "#aa3377"]])}
        />
      </EncryptionContext.Provider>
    </QueryClientProvider>,
  );
  return container;
}

const titles = (container: HTMLElement) =>
  [...container.querySelectorAll(".task-card-title")].map((el) => el.textContent);

describe("the subtask section in a browser", () => {
  it("moves a card down with the keyboard and keeps the new order shown", async () => {
    const container = mount();
    await expect.poll(() => titles(container)).toEqual(["Pack #books", "Call movers", "Clean up"]);
    const handles = await vi.waitFor(() => {
      const found = container.querySelectorAll<HTMLButtonElement>(".task-card-drag");
      if (found.length === 0) throw new Error("no handles yet");
      return found;
    });
    // Finished subtasks have no handle.
    expect(handles.length).toBe(2);
    handles[0]?.focus();
    await userEvent.keyboard(" ");
    await userEvent.keyboard("{ArrowDown}");
    await userEvent.keyboard(" ");
    await expect.poll(() => ops.reorder.mock.calls[0]).toEqual([1, [12, 11, 13]]);
    await expect.poll(() => titles(container)).toEqual(["Call movers", "Pack #books", "Clean up"]);
    // The announcements are translated texts, not the library's own.
    expect(document.body.textContent).toContain("Pack #books was dropped on Call movers.");
  });

  it("draws the subtasks in the look the parent's theme gives them", async () => {
    const container = mount({ ...PARENT, theme_id: 3 });
    const card = await vi.waitFor(() => {
      const found = container.querySelector<HTMLElement>(".task-card");
      if (!found) throw new Error("no card yet");
      return found;
    });
    expect(getComputedStyle(card).backgroundColor).toBe("rgb(238, 232, 213)");
    expect(getComputedStyle(card.querySelector(".task-card-title") as Element).color).toBe(
      "rgb(7, 54, 66)",
    );
    const box = card.querySelector(".task-card-check") as HTMLElement;
    expect(box.dataset.shape).toBe("square");
    expect(getComputedStyle(box).borderTopColor).toBe("rgb(181, 137, 0)");
    await page.screenshot({ path: "__screenshots__/subtasks-themed.png", element: container });
  });

  it.each(["light", "dark"])("has no serious accessibility findings, %s", async (appearance) => {
    document.documentElement.classList.toggle("dark", appearance === "dark");
    const container = mount();
    await page.getByRole("button", { name: "Add subtask" }).click();
    await expect.poll(() => container.querySelector(".subtask-add-input")).not.toBeNull();
    const results = await axe.run(container);
    const serious = results.violations.filter(
      (v) => v.impact === "serious" || v.impact === "critical",
    );
    expect(serious.map((v) => `${v.id}: ${v.nodes.map((n) => n.html).join(" | ")}`)).toEqual([]);
    await page.screenshot({
      path: `__screenshots__/subtasks-section-${appearance}.png`,
      element: container,
    });
    document.documentElement.classList.remove("dark");
  });
});
