// Friends' finished items on the done-today timeline: the confirmed friends the user shows on the
// timeline, each read only when the friend allows it, titled by the friend's summary rule.

import { localDayOfTimestamp, parseTimestamp, type Day } from "@quorvel/domain";
import { minuteOfDay, type TimelineMark } from "../tasks/timeline/marks";

export interface TimelineFriend {
  id: number;
  profile_id: string;
  display_name: string;
}

export interface FriendPrivacy {
  allow_timeline_visibility?: boolean;
  hide_task_summaries?: boolean;
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  value !== null && typeof value === "object" && !Array.isArray(value);

const listIn = (answer: unknown, field: string): unknown[] => {
  if (Array.isArray(answer)) return answer;
  const list = isObject(answer) ? answer[field] : undefined;
  return Array.isArray(list) ? list : [];
};

/** The confirmed people followed who are shown on the timeline. */
export function timelineFriends(following: unknown): TimelineFriend[] {
  return listIn(following, "following").flatMap((entry) => {
    if (!isObject(entry) || entry.follow_status !== "confirmed" || entry.show_in_timeline !== true)
      return [];
    const { id, profile_id: profileId, display_name: name } = entry;
    if (typeof id !== "number" || typeof profileId !== "string" || profileId === "") return [];
    return [{ id, profile_id: profileId, display_name: typeof name === "string" ? name : "" }];
  });
}

/** The privacy part of an answer; anything unreadable allows nothing. */
export function privacyOf(answer: unknown): FriendPrivacy | null {
  const privacy = isObject(answer) ? answer.privacy : undefined;
  return isObject(privacy) ? (privacy as FriendPrivacy) : null;
}

export const allowsTimeline = (privacy: FriendPrivacy | null | undefined): boolean =>
  privacy?.allow_timeline_visibility === true;

const text = (value: unknown) => (typeof value === "string" ? value : "");

/** One friend's marks for today from their timeline-activity answer. */
export function friendMarks(
  friend: TimelineFriend,
  privacy: FriendPrivacy | null,
  activity: unknown,
  today: Day,
): TimelineMark[] {
  if (!allowsTimeline(privacy)) return [];
  const hide = privacy?.hide_task_summaries === true;
  const name = friend.display_name;
  return listIn(activity, "activity").flatMap((item) => {
    if (!isObject(item) || (typeof item.id !== "number" && typeof item.id !== "string")) return [];
    const at = parseTimestamp(item.completed_at);
    if (at === null || localDayOfTimestamp(item.completed_at) !== today) return [];
    const summary = text(item.activity_summary).trim();
    const label = text(item.title) || summary;
    const mark: TimelineMark = {
      id: `friend-${friend.id}-${item.id}`,
      kind: "friend",
      at,
      minute: minuteOfDay(at),
      title: hide ? name : label ? `${label} — ${name}` : name,
      colors: [],
      icon: null,
      byOther: false,
      completerName: name,
      summary: hide ? null : summary || null,
    };
    return [mark];
  });
}

/** Every friend's marks; an item seen through two friends is drawn once (the first). */
export function friendTimelineMarks(
  friends: readonly TimelineFriend[],
  privacyById: ReadonlyMap<number, FriendPrivacy | null>,
  activityByProfile: ReadonlyMap<string, unknown>,
  today: Day,
): TimelineMark[] {
  const seen = new Set<string>();
  const marks: TimelineMark[] = [];
  for (const friend of friends) {
    const found = friendMarks(
      friend,
      privacyById.get(friend.id) ?? null,
      activityByProfile.get(friend.profile_id),
      today,
    );
    for (const mark of found) {
      const itemId = mark.id.slice(`friend-${friend.id}-`.length);
      if (seen.has(itemId)) continue;
      seen.add(itemId);
      marks.push(mark);
    }
  }
  return marks;
}
