// Creating a log item against the real local store: what the row and the outbox hold, which
// screens are told to read again, and what is refused.

import { QueryClient } from "@tanstack/react-query";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { testPlatform } from "../platform/index.testing";
import { createOfflineLogItem, readOfflineLogItemsForDate } from "../offline";
import { readQueuedOperations } from "../offline/push";
import {
  decryptField,
  encryptField,
  encryptTitleAndDescription,
  LOG_ITEM_KEY_REQUIRED,
  looksEncrypted,
} from "../offline/encryption";
import { createLogItem, USER_REQUIRED, type LogItemCreation } from "./create-log-item";
import { readDayLogItems } from "./use-log-items";

const SALT = "00112233445566778899aabbccddeeff";
const UNLOCKED = { key: "correct horse", salt: SALT };
const LOCKED = { key: null, salt: null };
const DAY = "2026-06-03";
const deps = { createLogItem: createOfflineLogItem, encryptTexts: encryptTitleAndDescription };

const entry = (fields: Partial<LogItemCreation> = {}): LogItemCreation => ({
  title: "Ran 5k #sport",
  logged_date: DAY,
  logged_time: "07:30:00",
  duration_minutes: 30,
  coach_id: 4,
  privacy: "normal",
  hashtags: ["sport"],
  ...fields,
});

/** A client holding the keys the create should and should not invalidate, all fresh. */
function seededClient() {
  const queryClient = new QueryClient();
  for (const key of [
    ["log-items", DAY],
    ["log-items", "recent"],
    ["goals"],
    ["reports"],
    ["todos"],
  ]) {
    queryClient.setQueryData(key, []);
  }
  const stale = () =>
    queryClient
      .getQueryCache()
      .getAll()
      .filter((query) => query.state.isInvalidated)
      .map((query) => query.queryKey);
  return { queryClient, stale };
}

beforeEach(() => {
  testPlatform.useIndexedDb();
  (globalThis as { window?: EventTarget }).window = new EventTarget();
});
afterEach(() => {
  delete (globalThis as { window?: EventTarget }).window;
});

describe("creating a log item", () => {
  it("stores the fields, queues them with the device's time zone and refreshes the counted lists", async () => {
    const { queryClient, stale } = seededClient();
    const item = await createLogItem(queryClient, deps, {
      userId: 7,
      input: entry(),
      session: LOCKED,
    });
    expect(item).toMatchObject({
      title: "Ran 5k #sport",
      logged_date: DAY,
      logged_time: "07:30:00",
      duration_minutes: 30,
      coach_id: 4,
      privacy: "normal",
      hashtags: [{ name: "sport" }],
    });
    const [queued] = await readQueuedOperations(7);
    expect(queued?.patch).toMatchObject({
      title: "Ran 5k #sport",
      hashtags: ["sport"],
      client_timezone_name: expect.any(String),
      client_timezone_offset: -new Date().getTimezoneOffset() / 60,
    });
    expect(stale()).toEqual([["log-items", DAY], ["log-items", "recent"], ["goals"], ["reports"]]);
    expect((await readDayLogItems(7, DAY, null, null)).map((found) => found.title)).toEqual([
      "Ran 5k #sport",
    ]);
  });

  it("keeps a private title only as a token, which today's list opens again", async () => {
    const { queryClient } = seededClient();
    await createLogItem(queryClient, deps, {
      userId: 7,
      input: entry({ privacy: "private", description: "felt good" }),
      session: UNLOCKED,
    });
    const { log_items } = await readOfflineLogItemsForDate(7, DAY);
    const stored = log_items[0];
    expect(looksEncrypted(stored?.title)).toBe(true);
    expect(looksEncrypted(stored?.description)).toBe(true);
    const [queued] = await readQueuedOperations(7);
    expect(JSON.stringify(queued?.patch)).not.toContain("Ran 5k");
    const shown = await readDayLogItems(7, DAY, UNLOCKED.key, UNLOCKED.salt);
    expect(shown[0]).toMatchObject({ title: "Ran 5k #sport", description: "felt good" });
  });

  it("does not encrypt a title that is already a token of the session's key", async () => {
    const token = await encryptField(UNLOCKED.key, "Swim", SALT);
    await createLogItem(new QueryClient(), deps, {
      userId: 7,
      input: entry({ title: token, privacy: "private" }),
      session: UNLOCKED,
    });
    const { log_items } = await readOfflineLogItemsForDate(7, DAY);
    expect(log_items[0]?.title).toBe(token);
    expect(await decryptField(UNLOCKED.key, token, SALT)).toBe("Swim");
  });

  it.each([
    ["a private item without the passphrase", 7, "private", LOG_ITEM_KEY_REQUIRED],
    ["anything without a user", undefined, "normal", USER_REQUIRED],
  ] as const)("refuses %s and stores nothing", async (_name, userId, privacy, message) => {
    const { queryClient, stale } = seededClient();
    await expect(
      createLogItem(queryClient, deps, { userId, input: entry({ privacy }), session: LOCKED }),
    ).rejects.toThrow(message);
    expect(await readQueuedOperations(7)).toEqual([]);
    expect(stale()).toEqual([]);
  });
});
