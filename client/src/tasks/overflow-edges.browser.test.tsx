// A strip wider than its box in Chromium: the ends that hide items are marked (and so fade), the
// marks follow scrolling and resizing, and the current item is brought into view.

import { createRoot, type Root } from "react-dom/client";
import { afterEach, expect, it } from "vitest";
import { useOverflowEdges } from "./use-overflow-edges";

let root: Root | null = null;
afterEach(() => {
  root?.unmount();
  root = null;
  document.body.innerHTML = "";
});

function Strip({ width, current = 0 }: { width: number; current?: number }) {
  const ref = useOverflowEdges<HTMLDivElement>("[data-current]", current);
  return (
    <div
      ref={ref}
      id="strip"
      style={{ position: "relative", display: "flex", width, overflowX: "auto" }}
    >
      {Array.from({ length: 8 }, (_, index) => (
        <span
          key={index}
          data-current={index === current ? "" : undefined}
          style={{ flex: "none", width: 80 }}
        >
          tab {index}
        </span>
      ))}
    </div>
  );
}

const marks = () => {
  const strip = document.getElementById("strip");
  return [strip?.hasAttribute("data-more-before"), strip?.hasAttribute("data-more-after")];
};

function mount(width: number) {
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  root.render(<Strip width={width} />);
  return (current: number) => root?.render(<Strip width={width} current={current} />);
}

it("marks the hidden ends, follows scrolling and keeps the current item in view", async () => {
  const choose = mount(200);
  await expect.poll(marks).toEqual([false, true]);
  const strip = document.getElementById("strip") as HTMLElement;
  strip.scrollLeft = 100;
  await expect.poll(marks).toEqual([true, true]);
  strip.scrollLeft = strip.scrollWidth;
  await expect.poll(marks).toEqual([true, false]);

  choose(1);
  await expect.poll(() => strip.scrollLeft).toBe(80);
  choose(6);
  await expect.poll(() => strip.scrollLeft).toBe(7 * 80 - 200);
  expect(marks()).toEqual([true, true]);
});

it("marks nothing when every item fits, also after the strip grows", async () => {
  mount(400);
  await expect.poll(marks).toEqual([false, true]);
  (document.getElementById("strip") as HTMLElement).style.width = "700px";
  await expect.poll(marks).toEqual([false, false]);
});
