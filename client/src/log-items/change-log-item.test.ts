// Changing, deleting and reading one log item against the real local store and the stand-in
// service: what is stored and queued, what the screens show meanwhile, and what is refused.

import { QueryClient } from "@tanstack/react-query";
import { beforeEach, describe, expect, inject, it } from "vitest";
import type { LogItem } from "@quorvel/domain";
import { createDevice, registerAccount, type Account } from "../../test/offline-device";
import {
  bootstrapOfflineCache,
  createOfflineLogItem,
  deleteOfflineLogItem,
  pushAndPull,
  readOfflineLogItemsForDate,
  timezoneFields,
  updateOfflineLogItem,
} from "../offline";
import { readQueuedOperations } from "../offline/push";
import { encryptField, LOG_ITEM_KEY_REQUIRED, looksEncrypted } from "../offline/encryption";
import { USER_REQUIRED } from "./create-log-item";
import { deleteLogItem, updateLogItem, type LogItemChangeDeps } from "./change-log-item";
import { fetchLogItemDetail, LOG_ITEM_ID_REQUIRED, readRecentLogItems } from "./log-item-queries";
import { dayLogItemsKey, logItemDetailKey } from "./query-keys";
import { readDayLogItems } from "./use-log-items";

const ORIGIN = inject("serviceOrigin");
const SALT = "00112233445566778899aabbccddeeff";
const UNLOCKED = { key: "correct horse", salt: SALT };
const LOCKED = { key: null, salt: null };
const DAY = "2026-06-03";

let account: Account;

beforeEach(async () => {
  account = await registerAccount(ORIGIN);
  const device = createDevice(account);
  device.use();
  await bootstrapOfflineCache(account.user);
});

const deps = (): LogItemChangeDeps => ({
  updateLogItem: updateOfflineLogItem,
  deleteLogItem: deleteOfflineLogItem,
  timezoneFields,
  request: account.request,
});

/** A client that holds today's list as the home screen reads it, plus the keys a change should
 * or should not mark stale. */
async function screenHolding(session: { key: string | null; salt: string | null }) {
  const queryClient = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  await queryClient.fetchQuery({
    queryKey: dayLogItemsKey(DAY),
    queryFn: () => readDayLogItems(account.userId, DAY, session.key, session.salt),
  });
  for (const key of [["goals"], ["reports"], ["todos"]]) queryClient.setQueryData(key, []);
  const stale = () =>
    queryClient
      .getQueryCache()
      .getAll()
      .filter((query) => query.state.isInvalidated)
      .map((query) => query.queryKey);
  const shown = () => queryClient.getQueryData<LogItem[]>(dayLogItemsKey(DAY)) ?? [];
  return { queryClient, stale, shown };
}

async function storedRun(fields: Partial<LogItem> = {}) {
  const { log_item } = await createOfflineLogItem(account.userId, {
    title: "Run",
    logged_date: DAY,
    logged_time: "07:30:00",
    privacy: "normal",
    ...fields,
  });
  return log_item;
}

/** The id (the service's, after a sync) of the one item of the day. */
async function onlyId(): Promise<number> {
  const [item] = (await readOfflineLogItemsForDate(account.userId, DAY)).log_items;
  if (!item) throw new Error("no log item stored");
  return item.id;
}

describe("changing a log item", () => {
  it("stores and queues only the changed fields, shows the result and refreshes the lists", async () => {
    const run = await storedRun();
    const { queryClient, stale } = await screenHolding(LOCKED);
    const saved = await updateLogItem(queryClient, deps(), {
      userId: account.userId,
      id: run.id,
      changes: { title: "Run #Sport", hashtags: ["sport"], duration_minutes: 30 },
      session: LOCKED,
    });
    expect(saved).toMatchObject({ title: "Run #Sport", hashtags: [{ name: "sport" }] });
    expect(queryClient.getQueryData(logItemDetailKey(run.id))).toEqual(saved);
    expect(stale()).toEqual([dayLogItemsKey(DAY), ["goals"], ["reports"]]);
    const queued = (await readQueuedOperations(account.userId)).map((entry) => entry.patch);
    expect(queued[1]).toEqual({
      ...timezoneFields(),
      title: "Run #Sport",
      hashtags: ["sport"],
      duration_minutes: 30,
    });
    const { log_items } = await readOfflineLogItemsForDate(account.userId, DAY);
    expect(log_items[0]).toMatchObject({ title: "Run #Sport", duration_minutes: 30 });
  });

  it("encrypts the title it does not change when the item becomes private", async () => {
    // The privacy before the change is read before the screens already show "private".
    const run = await storedRun({ description: "5 km" });
    const { queryClient, shown } = await screenHolding(UNLOCKED);
    await updateLogItem(queryClient, deps(), {
      userId: account.userId,
      id: run.id,
      changes: { privacy: "private" },
      session: UNLOCKED,
    });
    const { log_items } = await readOfflineLogItemsForDate(account.userId, DAY);
    expect(looksEncrypted(log_items[0]?.title)).toBe(true);
    expect(looksEncrypted(log_items[0]?.description)).toBe(true);
    const [, queued] = await readQueuedOperations(account.userId);
    expect(JSON.stringify(queued?.patch)).not.toMatch(/Run|5 km/);
    expect(queryClient.getQueryData(logItemDetailKey(run.id))).toMatchObject({
      title: "Run",
      description: "5 km",
      privacy: "private",
      _decrypted: true,
    });
    await queryClient.refetchQueries();
    expect(shown()[0]).toMatchObject({ title: "Run", privacy: "private" });
  });

  it("sends the plain texts when a private item stops being private", async () => {
    const token = await encryptField(UNLOCKED.key, "Swim", SALT);
    const swim = await storedRun({ title: token, privacy: "private" });
    const { queryClient } = await screenHolding(UNLOCKED);
    await updateLogItem(queryClient, deps(), {
      userId: account.userId,
      id: swim.id,
      changes: { privacy: "public" },
      session: UNLOCKED,
    });
    const { log_items } = await readOfflineLogItemsForDate(account.userId, DAY);
    expect(log_items[0]).toMatchObject({ title: "Swim", privacy: "public" });
  });

  it.each([
    ["going private without the passphrase", true, { privacy: "private" }, LOG_ITEM_KEY_REQUIRED],
    ["a change without a user", false, { title: "Walk" }, USER_REQUIRED],
  ] as const)(
    "refuses %s, stores nothing and shows the item as it was",
    async (_n, signedIn, changes, message) => {
      const run = await storedRun();
      const { queryClient, shown, stale } = await screenHolding(LOCKED);
      const before = shown();
      await expect(
        updateLogItem(queryClient, deps(), {
          userId: signedIn ? account.userId : undefined,
          id: run.id,
          changes,
          session: LOCKED,
        }),
      ).rejects.toThrow(message);
      expect(shown()).toEqual(before);
      expect(await readQueuedOperations(account.userId)).toHaveLength(1);
      expect(stale()).toEqual([]);
    },
  );

  it("shows the change while it is being stored", async () => {
    const run = await storedRun();
    const { queryClient, shown } = await screenHolding(LOCKED);
    let seen: LogItem[] = [];
    const watching: LogItemChangeDeps = {
      ...deps(),
      updateLogItem: async (...args) => {
        seen = shown();
        return updateOfflineLogItem(...args);
      },
    };
    await updateLogItem(queryClient, watching, {
      userId: account.userId,
      id: run.id,
      changes: { title: "Walk", hashtags: [] },
      session: LOCKED,
    });
    expect(seen[0]).toMatchObject({ id: run.id, title: "Walk", hashtags: [] });
  });
});

describe("changing a log item this device does not hold", () => {
  /** An item another device of the account logged and sent to the service. */
  async function loggedElsewhere(): Promise<number> {
    const other = createDevice(account);
    other.use();
    await bootstrapOfflineCache(account.user);
    await storedRun({ title: "Row" });
    await pushAndPull(account.userId);
    return onlyId();
  }

  it("sends the patch straight to the service and shows its answer", async () => {
    const id = await loggedElsewhere();
    // A device that has not downloaded anything yet.
    const fresh = createDevice(account);
    fresh.use();
    await expect(updateOfflineLogItem(account.userId, id, {})).rejects.toThrow(
      "Log item not found",
    );
    const queryClient = new QueryClient();
    queryClient.setQueryData(logItemDetailKey(id), { id, title: "Row", privacy: "normal" });
    const saved = await updateLogItem(queryClient, deps(), {
      userId: account.userId,
      id,
      changes: { title: "Row #water", hashtags: ["water"] },
      session: LOCKED,
    });
    expect(saved).toMatchObject({ id, title: "Row #water" });
    const onService = await account.request<{ log_item: LogItem }>(`/log-items/${id}`);
    expect(onService.log_item).toMatchObject({
      title: "Row #water",
      client_timezone_name: timezoneFields().client_timezone_name,
    });
  });

  it("takes the change back when the service cannot be reached", async () => {
    const id = await loggedElsewhere();
    const fresh = createDevice(account);
    fresh.use();
    const queryClient = new QueryClient();
    const held = { id, title: "Row", privacy: "normal" };
    queryClient.setQueryData(logItemDetailKey(id), held);
    const offline: LogItemChangeDeps = {
      ...deps(),
      request: () => Promise.reject(new TypeError("Failed to fetch")),
    };
    await expect(
      updateLogItem(queryClient, offline, {
        userId: account.userId,
        id,
        changes: { title: "Kayak" },
        session: LOCKED,
      }),
    ).rejects.toThrow("Failed to fetch");
    expect(queryClient.getQueryData(logItemDetailKey(id))).toEqual(held);
    const onService = await account.request<{ log_item: LogItem }>(`/log-items/${id}`);
    expect(onService.log_item.title).toBe("Row");
  });

  it("lets any other failure of the local store stand", async () => {
    const broken: LogItemChangeDeps = {
      ...deps(),
      updateLogItem: () => Promise.reject(new Error("Log item not found in a broken store")),
      request: () => Promise.reject(new Error("the service must not be asked")),
    };
    await expect(
      updateLogItem(new QueryClient(), broken, {
        userId: account.userId,
        id: 5,
        changes: { title: "x" },
        session: LOCKED,
      }),
    ).rejects.toThrow("broken store");
  });
});

describe("deleting a log item", () => {
  it("tombstones and queues it, and refreshes what counts it", async () => {
    const run = await storedRun();
    const { queryClient, stale } = await screenHolding(LOCKED);
    await deleteLogItem(queryClient, deps(), { userId: account.userId, id: run.id });
    expect((await readOfflineLogItemsForDate(account.userId, DAY)).log_items).toEqual([]);
    const queued = await readQueuedOperations(account.userId);
    expect(queued.map((entry) => entry.operation)).toEqual(["create", "delete"]);
    expect(stale()).toEqual([dayLogItemsKey(DAY), ["goals"], ["reports"]]);
  });

  it("refuses without a user", async () => {
    const run = await storedRun();
    await expect(
      deleteLogItem(new QueryClient(), deps(), { userId: null, id: run.id }),
    ).rejects.toThrow(USER_REQUIRED);
    expect((await readOfflineLogItemsForDate(account.userId, DAY)).log_items).toHaveLength(1);
  });
});

describe("reading log items", () => {
  it("opens an item edited offline with the edits, not the service's older copy", async () => {
    await storedRun();
    await pushAndPull(account.userId);
    const { queryClient } = await screenHolding(LOCKED);
    const id = await onlyId();
    await updateLogItem(queryClient, deps(), {
      userId: account.userId,
      id,
      changes: { title: "Long run" },
      session: LOCKED,
    });
    await queryClient.refetchQueries({ queryKey: dayLogItemsKey(DAY) });
    queryClient.removeQueries({ queryKey: logItemDetailKey(id) });

    const detail = await fetchLogItemDetail(queryClient, account.request, id, LOCKED);
    expect(detail).toMatchObject({ title: "Long run", syncStatus: "pending" });

    await pushAndPull(account.userId);
    await queryClient.refetchQueries({ queryKey: dayLogItemsKey(DAY) });
    expect(await fetchLogItemDetail(queryClient, account.request, id, LOCKED)).toMatchObject({
      title: "Long run",
    });
  });

  it("decrypts the service's private item, and refuses an id that is not a number", async () => {
    const token = await encryptField(UNLOCKED.key, "Swim", SALT);
    await storedRun({ title: token, privacy: "private" });
    await pushAndPull(account.userId);
    const id = await onlyId();
    const queryClient = new QueryClient();
    const detail = await fetchLogItemDetail(queryClient, account.request, id, UNLOCKED);
    expect(detail).toMatchObject({ id, title: "Swim", _decrypted: true });
    await expect(
      fetchLogItemDetail(queryClient, account.request, String(id), UNLOCKED),
    ).rejects.toThrow(LOG_ITEM_ID_REQUIRED);
  });

  it("lists the recent items decrypted, and none without a user", async () => {
    const token = await encryptField(UNLOCKED.key, "Swim", SALT);
    await storedRun({ title: token, privacy: "private", logged_date: null });
    expect((await readRecentLogItems(account.userId, UNLOCKED.key, SALT))[0]).toMatchObject({
      title: "Swim",
    });
    expect(await readRecentLogItems(null, UNLOCKED.key, SALT)).toEqual([]);
  });
});
