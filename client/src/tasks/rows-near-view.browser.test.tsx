// A long list in Chromium draws only what is near the view: the first rows fill the window, the
// page is as long as the whole list would be, and rows are drawn as the reader scrolls, also
// when jumping straight to the end.

import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeAll, expect, it } from "vitest";
import { page } from "vitest/browser";
import { firstSlice, useRowsNearView } from "./use-rows-near-view";

const ROW = 40;
let root: Root | null = null;

function Rows({ total }: { total: number }) {
  const { shown, listRef, restRef, restHeight } = useRowsNearView(total);
  return (
    <>
      <ul ref={listRef} style={{ margin: 0, padding: 0, listStyle: "none" }}>
        {Array.from({ length: shown }, (_, index) => (
          <li key={index} style={{ height: ROW }}>
            row {index}
          </li>
        ))}
      </ul>
      {restHeight > 0 && <div ref={restRef} style={{ height: restHeight }} />}
      <p id="after">after the list</p>
    </>
  );
}

const drawn = () => document.querySelectorAll("li").length;
/** Where an element is in the window; it must be there. */
function rect(selector: string): DOMRect {
  const element = document.querySelector(selector);
  if (!element) throw new Error(`no ${selector}`);
  return element.getBoundingClientRect();
}
const frames = (n: number) =>
  new Promise<void>((resolve) => {
    const step = (left: number) =>
      left === 0 ? resolve() : requestAnimationFrame(() => step(left - 1));
    step(n);
  });

beforeAll(async () => {
  await page.viewport(800, 600);
});

afterEach(() => {
  root?.unmount();
  root = null;
  document.body.innerHTML = "";
  window.scrollTo(0, 0);
});

it("draws the rows near the view and keeps the page as long as the whole list", async () => {
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  root.render(<Rows total={3000} />);
  await expect.poll(drawn).toBeGreaterThan(0);
  await frames(4);

  // The window's rows and the ones within two screens below it, not the thousands after them.
  expect(drawn()).toBeGreaterThanOrEqual(firstSlice(600));
  expect(drawn()).toBeLessThan(200);
  const after = rect("#after");
  expect(after.top + window.scrollY).toBeCloseTo(3000 * ROW, -2);

  // Scrolling on draws the rows coming near.
  const before = drawn();
  window.scrollTo(0, before * ROW);
  await expect.poll(drawn).toBeGreaterThan(before + 10);
  expect(rect("li:last-child").top).toBeGreaterThan(window.innerHeight);

  // A jump to the end draws every row up to it at once, not screen by screen.
  window.scrollTo(0, document.documentElement.scrollHeight);
  await expect.poll(drawn).toBe(3000);
  expect(rect("li:last-child").bottom).toBeLessThan(window.innerHeight + 1);
});

it("draws every row of a short list and no stand-in block", async () => {
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  root.render(<Rows total={5} />);
  await expect.poll(drawn).toBe(5);
  expect(document.querySelector("ul + div")).toBeNull();
});
