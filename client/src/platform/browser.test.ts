// @vitest-environment happy-dom
import { describe, expect, it, vi } from "vitest";
import { browserConnectivity } from "./browser";

describe("the network report of a browser page", () => {
  it("follows navigator.onLine and tells listeners of the window's events until unsubscribed", () => {
    const reports: boolean[] = [];
    const onLine = vi.spyOn(window.navigator, "onLine", "get").mockReturnValue(false);
    expect(browserConnectivity.online()).toBe(false);
    onLine.mockReturnValue(true);
    expect(browserConnectivity.online()).toBe(true);

    const unsubscribe = browserConnectivity.subscribe((online) => reports.push(online));
    window.dispatchEvent(new Event("offline"));
    window.dispatchEvent(new Event("online"));
    unsubscribe();
    window.dispatchEvent(new Event("offline"));
    expect(reports).toEqual([false, true]);
  });
});
