// @vitest-environment happy-dom
// The local drag order: held while the reorder runs and while the list still shows the old order
// (a re-read of the store before the new positions arrive), let go once the list shows it, dropped
// when the reorder fails; a second drop is not undone by the first one's answer.

import type { Todo } from "@quorvel/domain";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, describe, expect, it } from "vitest";
import { useDragOrder } from "./use-drag-order";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const todo = (id: number) => ({ id, title: `T${id}`, is_completed: false }) as Todo;
const [a, b, c] = [todo(1), todo(2), todo(3)];

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
});

function mount(initial: Todo[]) {
  const seen: { order: number[] | null; hold?: ReturnType<typeof useDragOrder>["hold"] } = {
    order: null,
  };
  function Probe({ active }: { active: Todo[] }) {
    const { order, hold } = useDragOrder(active);
    seen.order = order;
    seen.hold = hold;
    return null;
  }
  root = createRoot(document.createElement("div"));
  act(() => root?.render(<Probe active={initial} />));
  return {
    seen,
    list: (active: Todo[]) => act(() => root?.render(<Probe active={active} />)),
  };
}

function deferred() {
  let settle: (ok: boolean) => void = () => {};
  const promise = new Promise<boolean>((resolve) => (settle = resolve));
  return { promise, settle: (ok: boolean) => act(async () => settle(ok)) };
}

describe("the local drag order", () => {
  it("is held until the list shows it, also past a stale re-read", async () => {
    const { seen, list } = mount([a, b, c]);
    const request = deferred();
    act(() => seen.hold?.([3, 1, 2], request.promise));
    expect(seen.order).toEqual([3, 1, 2]);
    // The optimistic list already shows it, but the request is still running: held.
    list([c, a, b]);
    expect(seen.order).toEqual([3, 1, 2]);
    // A re-read of the store before the new positions arrived shows the old order: held.
    list([a, b, c]);
    expect(seen.order).toEqual([3, 1, 2]);
    await request.settle(true);
    expect(seen.order).toEqual([3, 1, 2]);
    list([c, a, b]);
    expect(seen.order).toBeNull();
    // Let go for good: a later order from elsewhere is shown as it is.
    list([b, a, c]);
    expect(seen.order).toBeNull();
  });

  it("is dropped when the reorder fails", async () => {
    const { seen } = mount([a, b, c]);
    const request = deferred();
    act(() => seen.hold?.([2, 1, 3], request.promise));
    expect(seen.order).toEqual([2, 1, 3]);
    await request.settle(false);
    expect(seen.order).toBeNull();
  });

  it("of a second drop outlives the first drop's answer", async () => {
    const { seen } = mount([a, b, c]);
    const first = deferred();
    const second = deferred();
    act(() => seen.hold?.([2, 1, 3], first.promise));
    act(() => seen.hold?.([3, 2, 1], second.promise));
    await first.settle(false);
    expect(seen.order).toEqual([3, 2, 1]);
    await second.settle(true);
    expect(seen.order).toEqual([3, 2, 1]);
  });
});
