// Creating a log item: the private title is encrypted first, the local store records the item
// with its outbox entry (which also carries the device's time zone), and the screens that count
// log items are told to read again.

import type { QueryClient } from "@tanstack/react-query";
import type { LocalIdentity, RecordInput } from "../offline";
import { LOG_ITEM_KEY_REQUIRED } from "../offline/encryption";
import { LOG_ITEMS_KEY } from "./query-keys";
import type { LogItem, Privacy } from "@quorvel/domain";

export const USER_REQUIRED = "User is required";
export const LOG_ITEM_CREATE_FAILED = "Failed to create log entry";

const AFTER_CREATE = [LOG_ITEMS_KEY, ["goals"], ["reports"]] as const;

/** What the user entered for a new log item (a type, not an interface, so it passes as a
 * record of fields). */
export type LogItemCreation = {
  title: string;
  description?: string | null;
  logged_date: string | null;
  logged_time: string | null;
  duration_minutes: number | null;
  coach_id: number | null;
  privacy: Privacy;
  hashtags: string[];
};

export interface LogItemCreateDeps {
  createLogItem: (
    userId: number,
    input: RecordInput<LogItem>,
    identity?: LocalIdentity,
  ) => Promise<{ log_item: LogItem }>;
  /** Encrypts `title` and a non-empty `description`, leaving tokens of this key alone. */
  encryptTexts: <T extends Record<string, unknown>>(
    patch: T,
    passphrase: string,
    salt: string,
  ) => Promise<T>;
}

/** Stores the new item; throws "User is required" without a user, and refuses to keep a private
 * item in plain text when the passphrase is not at hand. */
export async function createLogItem(
  queryClient: QueryClient,
  deps: LogItemCreateDeps,
  request: {
    userId: number | null | undefined;
    input: LogItemCreation;
    session: { key: string | null; salt: string | null };
  },
): Promise<LogItem> {
  const { userId, input, session } = request;
  if (typeof userId !== "number") throw new Error(USER_REQUIRED);
  let stored: LogItemCreation = input;
  if (input.privacy === "private") {
    if (!session.key || !session.salt) throw new Error(LOG_ITEM_KEY_REQUIRED);
    stored = await deps.encryptTexts(input, session.key, session.salt);
  }
  const { log_item } = await deps.createLogItem(userId, { ...stored });
  await Promise.all(
    AFTER_CREATE.map((queryKey) => queryClient.invalidateQueries({ queryKey: [...queryKey] })),
  );
  return log_item;
}
