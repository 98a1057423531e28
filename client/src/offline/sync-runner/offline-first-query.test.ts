// The two queries of an offline-first read, run through a query cache: the saved copy stands in
// (tagged) only when the service cannot be reached, and saving never fails a read.

import { QueryClient } from "@tanstack/react-query";
import { describe, expect, it } from "vitest";
import { ApiError } from "../../lib/api/api-error";
import { offlineFirstQuery, type SavedCopy } from "./offline-first-query";

type People = { people: { id: number; name: string }[] };
const FRESH: People = { people: [{ id: 1, name: "Fresh" }] };
const SAVED: SavedCopy<People> = {
  data: { people: [{ id: 2, name: "Saved" }] },
  cachedAt: "2026-02-03T04:05:06.000Z",
};
const TAGGED = {
  people: [{ id: 2, name: "Saved" }],
  _offline: true,
  _offline_cached_at: "2026-02-03T04:05:06.000Z",
};

function read(
  fetchOnline: () => Promise<People>,
  saved: SavedCopy<People> | null,
  save: (data: People) => Promise<unknown> = async () => {},
) {
  const writes: People[] = [];
  const queries = offlineFirstQuery<People>({
    queryKey: ["following"],
    userKey: 7,
    fetchOnline,
    save: async (data) => {
      writes.push(data);
      return save(data);
    },
    readSaved: async () => saved,
  });
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  return {
    online: () => client.fetchQuery(queries.online),
    cached: () => client.fetchQuery(queries.cached),
    cachedKey: queries.cached.queryKey,
    writes,
  };
}

const unreachable = () => Promise.reject(new TypeError("Failed to fetch"));
const refused = () => Promise.reject(new ApiError(500, "Internal Server Error"));

describe("an offline-first read", () => {
  it("saves the service's answer and returns it", async () => {
    const query = read(async () => FRESH, SAVED);
    expect(await query.online()).toEqual(FRESH);
    expect(query.writes).toEqual([FRESH]);
  });

  it("returns the answer even when saving fails", async () => {
    const query = read(
      async () => FRESH,
      SAVED,
      () => Promise.reject(new Error("quota")),
    );
    expect(await query.online()).toEqual(FRESH);
  });

  it.each<[string, () => Promise<People>, SavedCopy<People> | null, object | "fails"]>([
    ["unreachable with a saved copy → the copy, tagged", unreachable, SAVED, TAGGED],
    ["unreachable with nothing saved → the failure", unreachable, null, "fails"],
    ["refused by the service → the failure, copy or not", refused, SAVED, "fails"],
  ])("%s", async (_name, fetchOnline, saved, expected) => {
    const query = read(fetchOnline, saved);
    if (expected === "fails") await expect(query.online()).rejects.toBeInstanceOf(Error);
    else expect(await query.online()).toEqual(expected);
    expect(query.writes).toEqual([]);
  });

  it("reads the saved copy under its own key, tagged, or null without one", async () => {
    expect(read(unreachable, SAVED).cachedKey).toEqual(["following", "cached", 7]);
    expect(await read(unreachable, SAVED).cached()).toEqual(TAGGED);
    expect(await read(unreachable, null).cached()).toBeNull();
  });
});
