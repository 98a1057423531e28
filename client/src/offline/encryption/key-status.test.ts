// The key status: from the service when it answers, from the cached user record when the device
// is offline, and an error when neither knows.

import { describe, expect, it } from "vitest";
import { ApiError } from "../../lib/api/api-error";
import { fetchKeyStatus, NO_KEY_STATUS, type KeyStatusSources } from "./key-status";

const SERVICE = { has_key: true, key_check: "gAAAAAservice", salt: "aa".repeat(16) };
const CACHED = { has_key: true, key_check: "gAAAAAcached", salt: "bb".repeat(16) };
const cachedUser = { id: 7, encryption_key_status: CACHED };

type Answer = unknown | Error;
function sources(answer: Answer, online: boolean, cached: object | null): KeyStatusSources {
  return {
    request: async <T>(path: string) => {
      expect(path).toBe("/users/me/encryption-key/status");
      if (answer instanceof Error) throw answer;
      return answer as T;
    },
    isOnline: () => online,
    readCachedUser: async () => cached as Record<string, unknown> | null,
  };
}

describe("key status", () => {
  it.each<[string, Answer, boolean, object | null, object]>([
    ["the service's answer", SERVICE, true, cachedUser, SERVICE],
    ["no setup on a 401", new ApiError(401, "Not signed in"), true, cachedUser, NO_KEY_STATUS],
    ["the cached copy while offline", SERVICE, false, cachedUser, CACHED],
    [
      "the cached copy after a transport failure",
      new TypeError("Failed to fetch"),
      true,
      cachedUser,
      CACHED,
    ],
    [
      "a cached copy saying there is none",
      new TypeError("Failed to fetch"),
      true,
      { id: 7, encryption_key_status: NO_KEY_STATUS },
      NO_KEY_STATUS,
    ],
  ])("gives %s", async (_name, answer, online, cached, expected) => {
    expect(await fetchKeyStatus(7, sources(answer, online, cached))).toEqual(expected);
  });

  it.each<[string, Answer, boolean, object | null, RegExp]>([
    ["offline with nothing cached", SERVICE, false, null, /not available offline/],
    ["offline with another user cached", SERVICE, false, { ...cachedUser, id: 8 }, /offline/],
    ["offline with a cached user from before the status", SERVICE, false, { id: 7 }, /offline/],
    [
      "a transport failure and nothing cached",
      new TypeError("Failed to fetch"),
      true,
      null,
      /Failed to fetch/,
    ],
    ["a service error", new ApiError(500, "Internal Server Error"), true, cachedUser, /Internal/],
    ["an answer of another shape", { status: "ok" }, true, cachedUser, /unknown form/],
  ])("fails %s", async (_name, answer, online, cached, message) => {
    await expect(fetchKeyStatus(7, sources(answer, online, cached))).rejects.toThrow(message);
  });
});
