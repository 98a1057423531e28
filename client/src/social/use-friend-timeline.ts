// Reads what the timeline needs of friends: the people followed (["following"], kept locally),
// each shown friend's privacy (["friend-privacy", id], 5 minutes, never retried; the saved copy
// stands in offline) and, where allowed, their timeline activity (["friend-timeline-activity",
// profile id], 5 minutes).

import { localDayOf } from "@quorvel/domain";
import { platform } from "@platform";
import { useQueries } from "@tanstack/react-query";
import { useMemo } from "react";
import { apiRequest, type ApiRequest } from "../lib/api";
import { isOfflineError } from "../lib/api/network-failure";
import { readCachedUser } from "../lib/auth/current-user";
import { useOfflineFirstQuery } from "../offline/sync-runner/offline-first-query";
import { loadOfflineLayer } from "../offline/sync-runner/offline-layer";
import { useSyncStatus } from "../offline/sync-runner/sync-status";
import type { TimelineMark } from "../tasks/timeline/marks";
import {
  allowsTimeline,
  friendTimelineMarks,
  privacyOf,
  timelineFriends,
  type FriendPrivacy,
} from "./friend-timeline";

const FIVE_MINUTES = 5 * 60_000;

/** The answers of a set of queries; a stable function lets the set be kept between renders. */
const answersOf = <T>(results: readonly { data: T | undefined }[]) =>
  results.map((result) => result.data);

async function storeUserId(userId: number | null): Promise<number | null> {
  if (userId !== null) return userId;
  return (await readCachedUser())?.id ?? null;
}

export function followingOptions(userId: number | null, request: ApiRequest = apiRequest) {
  return {
    queryKey: ["following"],
    userKey: userId ?? ("last" as const),
    fetchOnline: async () => request<unknown>("/follows/following"),
    save: async (answer: unknown) => {
      const owner = await storeUserId(userId);
      const list = (answer as { following?: unknown } | null)?.following ?? [];
      if (owner !== null)
        await (await loadOfflineLayer()).writeFollowList(owner, "following", list);
    },
    readSaved: async () => {
      const owner = await storeUserId(userId);
      if (owner === null) return null;
      const saved = await (await loadOfflineLayer()).readPeopleList(owner, "following");
      return saved
        ? { data: { following: saved.data } as unknown, cachedAt: saved.cachedAt }
        : null;
    },
  };
}

export function privacyQuery(
  friendId: number,
  userId: number | null,
  request: ApiRequest = apiRequest,
) {
  return {
    queryKey: ["friend-privacy", friendId],
    staleTime: FIVE_MINUTES,
    retry: false,
    queryFn: async (): Promise<FriendPrivacy | null> => {
      const owner = await storeUserId(userId);
      try {
        const answer = await request<unknown>(`/follows/privacy/${friendId}`);
        if (owner !== null) {
          await (
            await loadOfflineLayer()
          )
            .writeFriendPrivacy(owner, friendId, answer)
            .catch(() => {});
        }
        return privacyOf(answer);
      } catch (error) {
        if (!isOfflineError(error) || owner === null) throw error;
        const saved = await (await loadOfflineLayer()).readFriendPrivacy(owner, friendId);
        if (!saved) throw error;
        return privacyOf(saved.data);
      }
    },
  };
}

export const timelineActivityQuery = (profileId: string, request: ApiRequest = apiRequest) => ({
  queryKey: ["friend-timeline-activity", profileId],
  staleTime: FIVE_MINUTES,
  queryFn: () => request<unknown>(`/follows/p/${encodeURIComponent(profileId)}/timeline-activity`),
});

/** Today's friend marks for the timeline. */
export function useFriendTimeline(now: Date): TimelineMark[] {
  const { userId, online } = useSyncStatus();
  const following = useOfflineFirstQuery<unknown>({
    ...followingOptions(userId),
    online: { enabled: userId !== null && online && platform.connectivity.online() },
  });
  const friends = useMemo(() => timelineFriends(following.data), [following.data]);
  const privacy = useQueries({
    queries: friends.map((friend) => privacyQuery(friend.id, userId)),
    combine: answersOf,
  });
  const activity = useQueries({
    queries: friends.map((friend, i) => ({
      ...timelineActivityQuery(friend.profile_id),
      enabled: allowsTimeline(privacy[i]),
    })),
    combine: answersOf,
  });
  const today = localDayOf(now);
  return useMemo(
    () =>
      friendTimelineMarks(
        friends,
        new Map(friends.map((friend, i) => [friend.id, privacy[i] ?? null])),
        new Map(friends.map((friend, i) => [friend.profile_id, activity[i]])),
        today,
      ),
    [friends, privacy, activity, today],
  );
}
