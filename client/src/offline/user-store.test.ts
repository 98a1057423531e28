// The current user over the offline layer's user store, as registered at start-up: the service's
// user is kept in the local database, stands in when the service cannot be reached, and a
// rejected session forgets it.

import { beforeEach, describe, expect, it } from "vitest";
import { ApiError } from "../lib/api/api-error";
import type { ApiRequest } from "../lib/api/api-request";
import { fetchCurrentUser, readCachedUser } from "../lib/auth/current-user";
import { registerUserStore } from "../lib/auth/user-store";
import type { User } from "../lib/auth/user";
import { testPlatform } from "../platform/index.testing";
import { offlineUserStore } from "./user-store";

const USER = { id: 6, email: "kept@example.test", display_name: "Kept", role: "user" } as User;
const answering: ApiRequest = async <T>() => ({ user: USER }) as T;
const failingWith =
  (error: unknown): ApiRequest =>
  async () => {
    throw error;
  };
const online = () => true;
const signedIn = () => true;

registerUserStore(offlineUserStore);

beforeEach(() => {
  testPlatform.useIndexedDb();
});

/** Waits for the save that fetchCurrentUser does not wait for. */
const kept = () => expect.poll(() => readCachedUser(), { timeout: 2000 });

describe("the current user over the offline layer", () => {
  it("keeps the service's user, which stands in while the service is unreachable", async () => {
    expect(await fetchCurrentUser(answering, undefined, online, signedIn)).toEqual(USER);
    await kept().toMatchObject({ id: USER.id, email: USER.email });
    const unreachable = failingWith(new TypeError("Failed to fetch"));
    expect(await fetchCurrentUser(unreachable, undefined, online, signedIn)).toMatchObject({
      id: USER.id,
    });
  });

  it("forgets the kept user when the service ends the session", async () => {
    await fetchCurrentUser(answering, undefined, online, signedIn);
    await kept().not.toBeNull();
    const refused = failingWith(new ApiError(401, "signed out"));
    expect(await fetchCurrentUser(refused, undefined, online, signedIn)).toBeNull();
    expect(await readCachedUser()).toBeNull();
  });
});
