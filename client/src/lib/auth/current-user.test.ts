// The current-user request's offline behaviour: which failures fall back to the kept user.

import { describe, expect, it } from "vitest";
import { ApiError } from "../api/api-error";
import type { ApiRequest } from "../api/api-request";
import { fetchCurrentUser, type CurrentUserStore } from "./current-user";
import type { User } from "./user";

const kept = { id: 3, email: "kept@example.test", display_name: null, role: "user" } as User;
const fresh = { ...kept, display_name: "Fresh" } as User;

function store(options: { kept?: User | null; broken?: boolean } = {}) {
  const saved: User[] = [];
  const value: CurrentUserStore & { saved: User[] } = {
    saved,
    save: async (user) => {
      if (options.broken) throw new Error("IndexedDB is gone");
      saved.push(user);
    },
    read: async () => {
      if (options.broken) throw new Error("IndexedDB is gone");
      return options.kept === undefined ? kept : options.kept;
    },
  };
  return value;
}

const answering =
  (answer: unknown): ApiRequest =>
  async <T>() =>
    answer as T;
const failingWith =
  (error: unknown): ApiRequest =>
  async () => {
    throw error;
  };
const bridgeDown = new Error(
  "Desktop HTTP request failed for https://s/api/auth/me (velvane): refused",
);

describe("fetchCurrentUser", () => {
  it("keeps the service's user and returns it; a broken store changes nothing", async () => {
    const local = store();
    expect(await fetchCurrentUser(answering({ user: fresh }), local, () => true)).toBe(fresh);
    expect(local.saved).toEqual([fresh]);
    expect(
      await fetchCurrentUser(answering({ user: fresh }), store({ broken: true }), () => true),
    ).toBe(fresh);
  });

  it.each<[string, ApiRequest, boolean, CurrentUserStore, User | null | "throws"]>([
    [
      "signed out (401) is null, even with a kept user",
      failingWith(new ApiError(401, "no")),
      true,
      store(),
      null,
    ],
    [
      "a failed fetch falls back to the kept user",
      failingWith(new TypeError("Failed to fetch")),
      true,
      store(),
      kept,
    ],
    [
      "the bridge failing while the device has no network",
      failingWith(bridgeDown),
      false,
      store(),
      kept,
    ],
    [
      "the bridge failing while the device reports a network",
      failingWith(bridgeDown),
      true,
      store(),
      "throws",
    ],
    [
      "a service failure is passed on",
      failingWith(new ApiError(500, "boom")),
      true,
      store(),
      "throws",
    ],
    [
      "without a network any failure falls back",
      failingWith(new ApiError(500, "boom")),
      false,
      store(),
      kept,
    ],
    [
      "offline with nobody kept",
      failingWith(new TypeError("Failed to fetch")),
      true,
      store({ kept: null }),
      "throws",
    ],
    [
      "offline with an unreadable store",
      failingWith(new TypeError("Failed to fetch")),
      true,
      store({ broken: true }),
      "throws",
    ],
  ])("%s", async (_name, request, online, local, expected) => {
    const result = fetchCurrentUser(request, local, () => online);
    if (expected === "throws") await expect(result).rejects.toBeInstanceOf(Error);
    else expect(await result).toEqual(expected);
  });
});
