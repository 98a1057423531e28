// What a line typed into the quick-add box becomes: the input of the local create, and the card
// shown in the list until the stored record replaces it.

import { DEFAULT_HASHTAG_COLOR } from "../offline/normalize";
import type { LocalIdentity, RecordInput } from "../offline";
import { TODO_KEY_REQUIRED } from "../offline/encryption";
import type { EntryFields } from "./entry/entry-fields";
import { hashtagNames } from "./hashtags";
import type { Privacy, Todo } from "@quorvel/domain";

export const ENCRYPTION_REQUIRED = TODO_KEY_REQUIRED;

export interface SessionKey {
  key: string | null;
  salt: string | null;
}

export type EncryptText = (passphrase: string, text: string, saltHex: string) => Promise<string>;

/** What task entry made of the typed text (the parsed title and dates, the people picked) and
 * what the line's controls chose. */
export interface ParsedEntryInput {
  fields?: EntryFields;
  mentions?: number[];
  /** null means the plain circle. */
  icon?: string | null;
  coach_id?: number | null;
  /** The time estimate: a whole number of minutes, at least 1, or null. */
  duration_minutes?: number | null;
}

/** The create input for a new task. A private title is encrypted before it is handed on; without
 * the session passphrase a private task is refused rather than stored in plain. The hashtags are
 * those of the text as typed, whatever the parsing left in the title. */
export async function buildCreateInput(
  text: string,
  privacy: Privacy,
  session: SessionKey,
  encrypt: EncryptText,
  entry: ParsedEntryInput = {},
): Promise<RecordInput<Todo>> {
  const title = entry.fields?.title.trim() || text.trim();
  let storedTitle = title;
  if (privacy === "private") {
    if (!session.key || !session.salt) throw new Error(ENCRYPTION_REQUIRED);
    storedTitle = await encrypt(session.key, title, session.salt);
  }
  return {
    title: storedTitle,
    hashtags: hashtagNames(text),
    due_date: entry.fields?.due_date ?? null,
    due_time: entry.fields?.due_time ?? null,
    finish_between_start: entry.fields?.finish_between_start ?? null,
    finish_between_end: entry.fields?.finish_between_end ?? null,
    icon: entry.icon ?? null,
    // A private task never carries mentions.
    mentions: privacy === "private" ? [] : [...new Set(entry.mentions ?? [])],
    coach_id: entry.coach_id ?? null,
    privacy,
    duration_minutes: entry.duration_minutes ?? null,
  };
}

/** The placeholder card: the plain title the user typed, under the identity the store will use. */
export function optimisticCard(
  input: RecordInput<Todo>,
  plainTitle: string,
  identity: LocalIdentity,
  userId: number,
  now: string,
): Todo {
  const hashtags = Array.isArray(input.hashtags) ? input.hashtags : [];
  return {
    ...input,
    id: identity.localId,
    client_id: identity.clientId,
    user_id: userId,
    title: plainTitle,
    description: null,
    item_type: "todo",
    is_completed: false,
    is_dropped: false,
    completed_at: null,
    dropped_at: null,
    created_at: now,
    position: 0,
    hashtags: hashtags.map((name) => ({ name, color: DEFAULT_HASHTAG_COLOR })),
    mentions: [],
    subtasks: [],
    subtask_progress: null,
    syncStatus: "pending",
    isOptimistic: true,
    ...(input.privacy === "private" ? { _decrypted: true } : {}),
  };
}
