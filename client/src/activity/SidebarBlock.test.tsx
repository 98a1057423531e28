// @vitest-environment happy-dom
// A sidebar block with many entries shows its first ones and more on request, then all of them,
// then folds back; every entry stays reachable and opens its item.

import i18n from "i18next";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { initReactI18next } from "react-i18next";
import { afterEach, beforeAll, expect, it, vi } from "vitest";
import { BLOCK_FIRST, BLOCK_STEP, SidebarBlock } from "./ActivitySidebar";
import type { SidebarItem } from "./sidebar-items";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
beforeAll(async () => {
  await i18n.use(initReactI18next).init({ lng: "en", resources: {} });
});
afterEach(() => {
  act(() => root?.unmount());
  root = null;
});

const items = (n: number): SidebarItem[] =>
  Array.from({ length: n }, (_, i) => ({
    id: i + 1,
    title: `Item ${i + 1}`,
    time: "10:00",
    locked: false,
  }));

function mount(n: number, onOpen = vi.fn()) {
  const host = document.createElement("div");
  root = createRoot(host);
  act(() => root?.render(<SidebarBlock title="Logs" count={n} items={items(n)} onOpen={onOpen} />));
  const entries = () => host.querySelectorAll(".sidebar-item").length;
  const more = () => host.querySelector<HTMLButtonElement>(".sidebar-more");
  return { host, entries, more, onOpen };
}

it("shows the first entries, then more in steps, then all, and folds back", () => {
  const total = BLOCK_FIRST + BLOCK_STEP + 5;
  const { host, entries, more, onOpen } = mount(total);
  expect(entries()).toBe(BLOCK_FIRST);
  expect(host.querySelector(".sidebar-count")?.textContent).toBe(`${total} today`);
  expect(more()?.textContent).toBe(`Show ${BLOCK_STEP} more`);

  act(() => more()?.click());
  expect(entries()).toBe(BLOCK_FIRST + BLOCK_STEP);
  expect(more()?.textContent).toBe("Show 5 more");
  act(() => more()?.click());
  expect(entries()).toBe(total);

  const last = [...host.querySelectorAll<HTMLButtonElement>("button.sidebar-item")].at(-1);
  act(() => last?.click());
  expect(onOpen).toHaveBeenCalledWith(total);

  expect(more()?.textContent).toBe("Show less");
  act(() => more()?.click());
  expect(entries()).toBe(BLOCK_FIRST);
});

it("offers nothing more for a short block", () => {
  const { entries, more } = mount(BLOCK_FIRST);
  expect(entries()).toBe(BLOCK_FIRST);
  expect(more()).toBeNull();
});
