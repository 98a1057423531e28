// @vitest-environment happy-dom
// The seen reports as the sidebar sends them: once per pair of event key and count, only for
// unseen events with a key, and a failed report again once the shown events change.

import { QueryClientProvider } from "@tanstack/react-query";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, describe, expect, it } from "vitest";
import type { ApiRequest } from "../lib/api";
import { createQueryClient } from "../lib/query-client";
import type { ActivityEvent } from "./events";
import { useSeenReports } from "./use-seen-reports";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
});

function Probe({ shown, request }: { shown: ActivityEvent[]; request: ApiRequest }) {
  useSeenReports(shown, request);
  return null;
}

/** Renders the hook; `show` replaces the shown events as a new answer would. */
function mount(request: ApiRequest) {
  const client = createQueryClient();
  root = createRoot(document.createElement("div"));
  const show = async (shown: ActivityEvent[]) => {
    await act(async () => {
      root?.render(
        <QueryClientProvider client={client}>
          <Probe shown={shown} request={request} />
        </QueryClientProvider>,
      );
    });
    // The reports settle in the next turns.
    await act(async () => new Promise((resolve) => setTimeout(resolve, 0)));
  };
  return show;
}

const event = (id: number, fields: Partial<ActivityEvent> = {}): ActivityEvent => ({
  id,
  type: "friend_finished_shared",
  event_key: `k${id}`,
  current_count: 1,
  is_seen: false,
  ...fields,
});

function recorder(fail: (body: { event_key: string; count: number }) => boolean = () => false) {
  const sent: string[] = [];
  const request = (async (path: string, init?: RequestInit) => {
    expect(path).toBe("/activity-log/seen");
    expect(init?.method).toBe("POST");
    const body = JSON.parse(String(init?.body)) as { event_key: string; count: number };
    sent.push(`${body.event_key}#${body.count}`);
    if (fail(body)) throw new Error("offline");
    return {};
  }) as ApiRequest;
  return { sent, request };
}

describe("seen reports", () => {
  it("reports each unseen event with a key once per pair of key and count", async () => {
    const { sent, request } = recorder();
    const show = mount(request);
    await show([
      event(1),
      event(2, { is_seen: true }),
      event(3, { event_key: null }),
      event(4, { current_count: 3 }),
    ]);
    expect(sent).toEqual(["k1#1", "k4#3"]);
    // The same events again (a refetch before the service took note), in another order.
    await show([event(4, { current_count: 3 }), event(1)]);
    expect(sent).toEqual(["k1#1", "k4#3"]);
    // The same key with a new count is a new pair.
    await show([event(1, { current_count: 2 })]);
    expect(sent).toEqual(["k1#1", "k4#3", "k1#2"]);
  });

  it("tries a failed report again when the shown events change, not before", async () => {
    let failing = true;
    const { sent, request } = recorder(() => failing);
    const show = mount(request);
    await show([event(1)]);
    expect(sent).toEqual(["k1#1"]);
    await show([event(1)]); // no change: no new attempt
    expect(sent).toEqual(["k1#1"]);
    failing = false;
    await show([event(1), event(2)]);
    expect(sent).toEqual(["k1#1", "k1#1", "k2#1"]);
    await show([event(2), event(1), event(3, { is_seen: true })]);
    expect(sent).toEqual(["k1#1", "k1#1", "k2#1"]);
  });
});
