// The current-user request's offline behaviour: which failures fall back to the kept user.

import { describe, expect, it } from "vitest";
import { ApiError } from "../api/api-error";
import type { ApiRequest } from "../api/api-request";
import { RequestTimeoutError } from "../api/time-limit";
import { fetchCurrentUser, readCachedUser, type CurrentUserStore } from "./current-user";
import type { User } from "./user";

const kept = { id: 3, email: "kept@example.test", display_name: null, role: "user" } as User;
const fresh = { ...kept, display_name: "Fresh" } as User;

function store(options: { kept?: unknown; broken?: boolean; hanging?: boolean } = {}) {
  const saved: User[] = [];
  const value: CurrentUserStore & { saved: User[]; forgotten: number } = {
    saved,
    forgotten: 0,
    forget: async () => {
      value.forgotten += 1;
    },
    save: async (user) => {
      if (options.broken) throw new Error("IndexedDB is gone");
      saved.push(user);
    },
    read: async () => {
      if (options.broken) throw new Error("IndexedDB is gone");
      if (options.hanging) await new Promise(() => {});
      return (options.kept === undefined ? kept : options.kept) as User | null;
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
      "the bridge failing while the device reports a network falls back too",
      failingWith(bridgeDown),
      true,
      store(),
      kept,
    ],
    [
      "a time-out falls back",
      failingWith(new RequestTimeoutError("https://s/api/auth/me", 8000)),
      true,
      store(),
      kept,
    ],
    [
      "a proxy's error page is passed on (the screens still show the kept user)",
      failingWith(new ApiError(502, "Bad Gateway")),
      true,
      store(),
      "throws",
    ],
    [
      "a kept record of another shape is nobody",
      failingWith(bridgeDown),
      true,
      store({ kept: { id: "3", mail: "old@example.test" } }),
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
    const result = fetchCurrentUser(
      request,
      local,
      () => online,
      () => true,
    );
    if (expected === "throws") await expect(result).rejects.toBeInstanceOf(Error);
    else expect(await result).toEqual(expected);
  });

  it("forgets the kept user when the service rejects the session", async () => {
    const local = store();
    const request = failingWith(new ApiError(401, "Not signed in"));
    expect(
      await fetchCurrentUser(
        request,
        local,
        () => true,
        () => true,
      ),
    ).toBeNull();
    expect(local.forgotten).toBe(1);
  });

  it("without a session inside the shell nobody is signed in, and the service is not asked", async () => {
    let asked = 0;
    const request: ApiRequest = async <T>() => {
      asked += 1;
      return { user: fresh } as T;
    };
    expect(
      await fetchCurrentUser(
        request,
        store(),
        () => true,
        () => false,
      ),
    ).toBeNull();
    expect(asked).toBe(0);
  });
});

describe("readCachedUser", () => {
  it("gives up on a store that never answers", async () => {
    const started = Date.now();
    expect(await readCachedUser(store({ hanging: true }), 50)).toBeNull();
    expect(Date.now() - started).toBeLessThan(2000);
  });
});
