// The system under the model-based sync test: one account on the stand-in service (a child
// process that may be killed at any moment) and two or three devices, each the real offline layer
// over its own IndexedDB with its own session. The world records every change a device made, the
// conflicts it was shown and every push that left a device, and checks at the end that nothing
// was lost, duplicated or sent in plain when it was private.

import { decryptField, encryptField, looksEncrypted } from "../../src/offline/encryption/fernet";
import { listConflicts, resolveConflict } from "../../src/offline/conflicts";
import { countPendingOperations } from "../../src/offline/conflicts";
import { offlineDb } from "../../src/offline/database";
import { bootstrapOfflineCache } from "../../src/offline/pull";
import { pushAndPull } from "../../src/offline/sync-pass";
import { isNetworkLikeFailure } from "../../src/lib/api/network-failure";
import type { ApiRequest } from "../../src/lib/api/api-request";
import type { JsonObject, LocalEntityRow } from "../../src/offline/types";
import {
  createDevice,
  openSession,
  registerAccount,
  type Account,
  type Device,
} from "../offline-device";
import type { ServiceProcess } from "./service-process";

export type RecordType = "todo" | "log_item";
/** A change as the device made it; `value` is the plain value (private titles before encryption). */
export interface Change {
  seq: number;
  key: string;
  field: string;
  value: unknown;
  /** The value the device showed for the field when it made the change (none for a create). */
  seen?: unknown;
}

export interface ChaosDevice {
  index: number;
  device: Device;
  session: Account;
  /** Wraps the next push request (a lost answer, a replay, a killed service). */
  pushHook: ((send: () => Promise<unknown>) => Promise<unknown>) | null;
}

const PASSPHRASE = "correct horse battery staple";
const SALT = "0123456789abcdef0123456789abcdef";
export const SECRET = "SECRET";

const pause = (ms: number) => new Promise((done) => setTimeout(done, ms));
const stable = (value: unknown) => JSON.stringify(value ?? null);

/** A value as the service and the devices agree on it: hashtags by name. */
export function comparable(field: string, value: unknown): unknown {
  if (field === "hashtags" && Array.isArray(value)) {
    return value.map((tag) => (typeof tag === "string" ? tag : (tag as JsonObject).name));
  }
  return value ?? null;
}

export class World {
  readonly devices: ChaosDevice[] = [];
  readonly changes: Change[] = [];
  readonly created = new Map<string, RecordType>();
  readonly conflictsSeen = new Set<string>();
  /** Which device wrote a value that no other device writes (titles, display names). */
  private readonly authors = new Map<string, number>();
  readonly pushedBodies: string[] = [];
  readonly log: string[] = [];
  private seq = 0;

  private constructor(
    readonly service: ServiceProcess,
    readonly account: Account,
  ) {}

  static async create(service: ServiceProcess): Promise<World> {
    const account = await registerAccount(service.origin);
    const world = new World(service, account);
    await world.addDevice();
    await world.addDevice();
    return world;
  }

  nextSeq(): number {
    this.seq += 1;
    return this.seq;
  }

  get userId(): number {
    return this.account.userId;
  }

  async addDevice(): Promise<ChaosDevice> {
    const session =
      this.devices.length === 0
        ? this.account
        : await openSession(this.service.origin, this.account);
    const device = createDevice(session);
    const chaos: ChaosDevice = { index: this.devices.length, device, session, pushHook: null };
    device.request = (async (path: string, init?: RequestInit) => {
      const send = () => session.request(path, init);
      if (path !== "/sync/push") return send();
      this.pushedBodies.push(String(init?.body));
      const hook = chaos.pushHook;
      chaos.pushHook = null;
      return hook ? hook(send) : send();
    }) as ApiRequest;
    this.devices.push(chaos);
    device.use();
    await this.syncOnce(chaos);
    return chaos;
  }

  use(chaos: ChaosDevice): void {
    chaos.device.use();
  }

  async record(
    key: string,
    field: string,
    value: unknown,
    seq: number,
    device: number,
    shown?: JsonObject,
  ): Promise<void> {
    const change: Change = { seq, key, field, value: comparable(field, value) };
    if (shown) change.seen = await this.fieldValue(shown, field);
    this.changes.push(change);
    if (field === "title" || field === "display_name") {
      this.authors.set(`${key}:${field}:${stable(value)}`, device);
    }
  }

  encrypt(text: string): Promise<string> {
    return encryptField(PASSPHRASE, text, SALT);
  }

  async plain(value: unknown): Promise<unknown> {
    return typeof value === "string" && looksEncrypted(value)
      ? decryptField(PASSPHRASE, value, SALT)
      : value;
  }

  /** The device's live rows of a type, in a stable order. */
  async liveRows(chaos: ChaosDevice, type: RecordType): Promise<LocalEntityRow[]> {
    this.use(chaos);
    const table = type === "todo" ? offlineDb().todos : offlineDb().logItems;
    const rows = await table.where("userId").equals(this.userId).toArray();
    return rows
      .filter((row) => row.deletedAt === null)
      .sort((a, b) => a.clientId.localeCompare(b.clientId));
  }

  /** Notes the conflicts the device shows, by record, field and the device's value. */
  async noteConflicts(chaos: ChaosDevice): Promise<void> {
    this.use(chaos);
    for (const conflict of await listConflicts(this.userId)) {
      const key = conflict.entityType === "user_profile" ? "profile" : conflict.entityClientId;
      const local = comparable(conflict.field, await this.plain(conflict.localValue));
      this.conflictsSeen.add(`${key}:${conflict.field}:${stable(local)}`);
      // A device's queued edits never conflict with each other: the service's side of a
      // conflict is never a value this same device wrote.
      const server = `${key}:${conflict.field}:${stable(await this.plain(conflict.serverValue))}`;
      if (this.authors.get(server) === chaos.index) {
        throw new Error(
          `device ${chaos.index} shows a conflict against its own edit: ${server} (mine ${stable(local)})`,
        );
      }
    }
  }

  /** One sync run as the runner makes it. A failure must be one of reaching the service. */
  async syncOnce(chaos: ChaosDevice): Promise<boolean> {
    this.use(chaos);
    try {
      await bootstrapOfflineCache(this.account.user);
      this.use(chaos);
      await pushAndPull(this.userId);
      return true;
    } catch (error) {
      if (!isNetworkLikeFailure(error)) throw error;
      return false;
    } finally {
      await this.noteConflicts(chaos);
    }
  }

  /** All devices online and synced until none has anything queued; conflicts are settled with
   * the service's value, as a user pressing "Keep server" would. */
  async converge(): Promise<void> {
    for (const chaos of this.devices) chaos.device.online = true;
    for (let round = 0; round < 8; round += 1) {
      let quiet = true;
      for (const chaos of this.devices) {
        let synced = false;
        for (let attempt = 0; attempt < 5 && !synced; attempt += 1) {
          synced = await this.syncOnce(chaos);
          if (!synced) await pause(100);
        }
        if (!synced) throw new Error(`device ${chaos.index} could not reach the service`);
        this.use(chaos);
        for (const conflict of await listConflicts(this.userId)) {
          await resolveConflict(conflict, "server");
          quiet = false;
        }
        if ((await countPendingOperations(this.userId)) > 0) quiet = false;
      }
      if (quiet && round > 0) return;
    }
  }

  private async serviceState() {
    const boot = await this.account.request<{
      todos: JsonObject[];
      log_items: JsonObject[];
      user: JsonObject;
    }>("/sync/bootstrap");
    const records = new Map<string, JsonObject>();
    for (const record of [...boot.todos, ...boot.log_items]) {
      const id = String(record.client_id);
      if (records.has(id)) throw new Error(`the service holds ${id} twice`);
      records.set(id, record);
    }
    return { records, user: boot.user };
  }

  async fieldValue(record: JsonObject, field: string): Promise<unknown> {
    if (field === "label")
      return (record.preferences as JsonObject | undefined)?.communities_label ?? null;
    return comparable(field, await this.plain(record[field]));
  }

  /** Every check of the schedule's end state; the first failure is thrown with its reason. */
  async check(): Promise<void> {
    const { records, user } = await this.serviceState();
    // Nothing exists twice, nothing made is missing.
    for (const [clientId, type] of this.created) {
      if (!records.has(clientId))
        throw new Error(`the ${type} ${clientId} never reached the service`);
    }
    for (const clientId of records.keys()) {
      if (!this.created.has(clientId)) throw new Error(`the service holds an unknown ${clientId}`);
    }
    // Each device holds what the service holds, with nothing queued or in conflict.
    for (const chaos of this.devices) {
      this.use(chaos);
      const queued = await countPendingOperations(this.userId);
      if (queued > 0) throw new Error(`device ${chaos.index} still has ${queued} queued`);
      const conflicts = await listConflicts(this.userId);
      if (conflicts.length > 0) throw new Error(`device ${chaos.index} has unsettled conflicts`);
      for (const table of [offlineDb().todos, offlineDb().logItems]) {
        for (const row of await table.where("userId").equals(this.userId).toArray()) {
          const held = records.get(row.clientId);
          if (!held) throw new Error(`device ${chaos.index} holds ${row.clientId}, unknown`);
          if (row.syncStatus !== "synced") {
            throw new Error(`device ${chaos.index}: ${row.clientId} is ${row.syncStatus}`);
          }
          if ((row.deletedAt === null) !== (held.deleted_at == null)) {
            throw new Error(`device ${chaos.index}: ${row.clientId} deleted on one side only`);
          }
          for (const field of [
            "title",
            "due_date",
            "is_completed",
            "privacy",
            "hashtags",
            "logged_date",
          ]) {
            const mine = stable(await this.fieldValue(row.data, field));
            const theirs = stable(await this.fieldValue(held, field));
            if (mine !== theirs) {
              throw new Error(
                `device ${chaos.index}: ${row.clientId}.${field} is ${mine}, the service has ${theirs}`,
              );
            }
          }
        }
      }
      const profile = await offlineDb().userProfiles.get(this.userId);
      for (const field of ["display_name", "label"]) {
        const mine = stable(await this.fieldValue(profile?.data ?? {}, field));
        const theirs = stable(await this.fieldValue(user, field));
        if (mine !== theirs)
          throw new Error(`device ${chaos.index}: profile ${field} ${mine} ≠ ${theirs}`);
      }
    }
    // Every change is in the end state, deleted with its record, shown as a conflict, or replaced
    // by a later change made on a device that showed it: never overwritten by a device that had
    // not seen it.
    for (const change of this.changes) {
      const record = change.key === "profile" ? user : records.get(change.key);
      if (!record) throw new Error(`a change of ${change.key} has no record`);
      if (change.key !== "profile" && record.deleted_at != null) continue;
      const final = await this.fieldValue(record, change.field);
      if (stable(final) === stable(change.value)) continue;
      const replaced = this.changes.some(
        (other) =>
          other.seq > change.seq &&
          other.key === change.key &&
          other.field === change.field &&
          stable(other.seen) === stable(change.value),
      );
      if (replaced) continue;
      if (
        this.conflictsSeen.has(
          `${change.key}:${this.conflictField(change)}:${stable(change.value)}`,
        )
      ) {
        continue;
      }
      throw new Error(
        `change #${change.seq} (${change.key}.${change.field} = ${stable(change.value)}) is lost; ` +
          `the service has ${stable(final)}`,
      );
    }
    // No private text ever left a device in plain.
    for (const body of this.pushedBodies) {
      if (body.includes(SECRET)) throw new Error(`a push carried a private text in plain: ${body}`);
    }
  }

  private conflictField(change: Change): string {
    return change.field === "label" ? "preferences.communities_label" : change.field;
  }
}
