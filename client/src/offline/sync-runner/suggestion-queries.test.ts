// The suggestion lists over the real offline layer (an in-memory IndexedDB) with a scripted
// service: saved on every answer, read back with what queued changes add, and standing in when
// the service cannot be reached.

import { QueryClient } from "@tanstack/react-query";
import { beforeEach, describe, expect, it } from "vitest";
import { createDevice } from "../../../test/offline-device";
import type { ApiRequest } from "../../lib/api/api-request";
import { registerUserStore } from "../../lib/auth/user-store";
import { DEFAULT_HASHTAG_COLOR } from "../normalize";
import { createOfflineTodo, saveCurrentUser } from "../index";
import { offlineUserStore } from "../user-store";
import { offlineFirstQuery } from "./offline-first-query";
import {
  HASHTAGS,
  SHAREABLE_FRIENDS,
  suggestionListOptions,
  type SuggestionList,
} from "./suggestion-queries";

const USER_ID = 41;

// As at start-up: the kept user is the offline layer's.
registerUserStore(offlineUserStore);

beforeEach(() => {
  const unused: ApiRequest = () => Promise.reject(new Error("no service in this test"));
  createDevice({
    userId: USER_ID,
    user: { id: USER_ID },
    request: unused,
    email: "nobody@example.test",
    password: "unused",
  }).use();
});

const answering =
  (answer: unknown): ApiRequest =>
  async <T>() =>
    answer as T;
const unreachable: ApiRequest = () => Promise.reject(new TypeError("Failed to fetch"));

function fetchList<T>(list: SuggestionList<T>, userId: number | null, request: ApiRequest) {
  const query = offlineFirstQuery(suggestionListOptions(list, userId, true, request));
  return new QueryClient().fetchQuery(query.online);
}

it("are read from the service's hashtag and shareable-friend lists, whole", async () => {
  const asked: string[] = [];
  const recording: ApiRequest = async <T>(path: string) => {
    asked.push(path);
    return (path.startsWith("/todos/hashtags") ? { hashtags: [] } : { friends: [] }) as T;
  };
  await fetchList(HASHTAGS, USER_ID, recording);
  await fetchList(SHAREABLE_FRIENDS, USER_ID, recording);
  expect(asked).toEqual(["/todos/hashtags?limit=0", "/todos/shareable-friends?limit=0"]);
});

describe("the hashtag suggestions", () => {
  it("add the hashtags of queued changes to the answer, and stand in for it offline", async () => {
    await createOfflineTodo(USER_ID, { title: "Sweep", hashtags: ["home"] });
    const answer = { hashtags: [{ name: "Work", color: "#112233" }] };
    const expected = [
      { name: "Work", color: "#112233" },
      { name: "home", color: DEFAULT_HASHTAG_COLOR },
    ];
    expect(await fetchList(HASHTAGS, USER_ID, answering(answer))).toEqual({ hashtags: expected });

    const offline = await fetchList(HASHTAGS, USER_ID, unreachable);
    expect(offline.hashtags).toEqual(expected);
    expect(offline).toMatchObject({ _offline: true });
  });

  it("are kept under the last signed-in user while none is known yet", async () => {
    await saveCurrentUser({ id: USER_ID, email: "kept@example.test", preferences: {} });
    await fetchList(HASHTAGS, null, answering({ hashtags: [{ name: "kept", color: "#000000" }] }));
    const saved = await fetchList(HASHTAGS, USER_ID, unreachable);
    expect(saved.hashtags).toEqual([{ name: "kept", color: "#000000" }]);
  });
});

describe("the shareable friends", () => {
  it("keep only usable entries, and fail offline when nothing was saved", async () => {
    await expect(fetchList(SHAREABLE_FRIENDS, USER_ID, unreachable)).rejects.toBeInstanceOf(
      TypeError,
    );
    const answer = {
      friends: [
        { id: 2, display_name: "Bo" },
        { id: "3", display_name: "" },
      ],
    };
    expect(await fetchList(SHAREABLE_FRIENDS, USER_ID, answering(answer))).toEqual({
      friends: [{ id: 2, display_name: "Bo" }],
    });
  });
});
