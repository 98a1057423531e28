// The schedule steps of the model-based sync test and the arbitraries that draw them. A step names
// a device and, for an edit, which of the device's live records it touches (by position), so a
// schedule stays meaningful while fast-check shrinks it.

import fc from "fast-check";
import { pushOutbox } from "../../src/offline/push";
import { updateOfflineProfile } from "../../src/offline/profile-repository";
import {
  createOfflineLogItem,
  createOfflineTodo,
  deleteOfflineLogItem,
  deleteOfflineTodo,
  updateOfflineLogItem,
  updateOfflineTodo,
} from "../../src/offline/repository";
import { offlineDb } from "../../src/offline/database";
import type { JsonObject, LocalEntityRow } from "../../src/offline/types";
import { SECRET, type ChaosDevice, type RecordType, type World } from "./world";

export interface Model {
  devices: number;
}

export type Step = fc.AsyncCommand<Model, World, false>;

const deviceOf = (world: World, index: number): ChaosDevice =>
  world.devices[index % world.devices.length] as ChaosDevice;

const rowId = (row: LocalEntityRow) => row.serverId ?? row.localId;

export type EditField =
  "title" | "due_date" | "is_completed" | "hashtags" | "privacy" | "logged_date";

export type Write =
  | { kind: "create"; type: RecordType; private: boolean }
  | { kind: "edit"; type: RecordType; pick: number; field: EditField }
  | { kind: "delete"; type: RecordType; pick: number }
  | { kind: "profile"; field: "display_name" | "label" };

const LABELS = ["crew", "communities", "teams", "social", "network"];
const TAGS = ["home", "work", "Errand", "later"];

/** Performs one write on the device in use; returns a description, or null when there was
 * nothing to change. The changes are recorded only once the write has succeeded. */
async function perform(world: World, chaos: ChaosDevice, write: Write): Promise<string | null> {
  const seq = world.nextSeq();
  const userId = world.userId;
  if (write.kind === "profile") {
    const value = write.field === "display_name" ? `N${seq}` : LABELS[seq % LABELS.length];
    const key = write.field === "display_name" ? "display_name" : "preferences.communities_label";
    world.use(chaos);
    const shown = (await offlineDb().userProfiles.get(userId))?.data ?? {};
    await updateOfflineProfile(userId, { [key]: value });
    await world.record("profile", write.field, value, seq, chaos.index, shown);
    return `profile ${write.field}=${String(value)}`;
  }
  if (write.kind === "create") {
    const title = write.private ? `${SECRET}-${seq}` : `T${seq}`;
    const sentTitle = write.private ? await world.encrypt(title) : title;
    const input: JsonObject = {
      title: sentTitle,
      hashtags: [TAGS[seq % TAGS.length]],
      privacy: write.private ? "private" : "normal",
    };
    world.use(chaos);
    const created =
      write.type === "todo"
        ? (await createOfflineTodo(userId, input)).todo
        : (await createOfflineLogItem(userId, input)).log_item;
    const clientId = String(created.client_id);
    world.created.set(clientId, write.type);
    for (const [field, value] of Object.entries({ ...input, title })) {
      await world.record(clientId, field, value, seq, chaos.index);
    }
    return `create ${write.type} ${clientId.slice(0, 8)} "${title}"`;
  }
  const rows = await world.liveRows(chaos, write.type);
  const row = rows[write.pick % Math.max(rows.length, 1)];
  if (!row) return null;
  world.use(chaos);
  if (write.kind === "delete") {
    if (write.type === "todo") await deleteOfflineTodo(userId, rowId(row));
    else await deleteOfflineLogItem(userId, rowId(row));
    return `delete ${write.type} ${row.clientId.slice(0, 8)}`;
  }
  const isPrivate = row.data.privacy === "private";
  const patch: JsonObject = {};
  switch (write.field) {
    case "title":
      patch.title = isPrivate ? `${SECRET}-${seq}` : `T${seq}`;
      break;
    case "due_date":
    case "logged_date":
      patch[write.type === "todo" ? "due_date" : "logged_date"] =
        `2026-0${1 + (seq % 9)}-${String(10 + (seq % 18))}`;
      break;
    case "is_completed":
      if (write.type === "todo") patch.is_completed = row.data.is_completed !== true;
      else patch.title = isPrivate ? `${SECRET}-${seq}` : `T${seq}`;
      break;
    case "hashtags":
      patch.hashtags = [TAGS[seq % TAGS.length], TAGS[(seq + 1) % TAGS.length]];
      break;
    case "privacy":
      // Going private encrypts a new private title; going back gives a new plain one.
      patch.privacy = isPrivate ? "normal" : "private";
      patch.title = isPrivate ? `T${seq}` : `${SECRET}-${seq}`;
      break;
  }
  const sent = { ...patch };
  if (typeof sent.title === "string" && sent.title.startsWith(SECRET)) {
    sent.title = await world.encrypt(sent.title);
  }
  world.use(chaos);
  if (write.type === "todo") await updateOfflineTodo(userId, rowId(row), sent);
  else await updateOfflineLogItem(userId, rowId(row), sent);
  for (const [field, value] of Object.entries(patch)) {
    await world.record(row.clientId, field, value, seq, chaos.index, row.data);
  }
  return `edit ${write.type} ${row.clientId.slice(0, 8)} ${JSON.stringify(patch)}`;
}

const describeWrite = (write: Write) => JSON.stringify(write);

export class WriteStep implements Step {
  constructor(
    readonly device: number,
    readonly write: Write,
    /** The client is closed while the write runs and opened again. */
    readonly crash: boolean,
  ) {}
  check = () => true;
  async run(_model: Model, world: World) {
    const chaos = deviceOf(world, this.device);
    world.use(chaos);
    if (!this.crash) {
      world.log.push(`d${chaos.index}: ${(await perform(world, chaos, this.write)) ?? "nothing"}`);
      return;
    }
    const write = perform(world, chaos, this.write);
    chaos.device.reopen();
    const outcome = await write.then(
      (done) => done ?? "nothing",
      (error: unknown) => `lost with the closed client (${String(error)})`,
    );
    world.log.push(`d${chaos.index} (closed mid-write): ${outcome}`);
  }
  toString = () =>
    `write(d${this.device}, ${describeWrite(this.write)}${this.crash ? ", crash" : ""})`;
}

export class OnlineStep implements Step {
  constructor(
    readonly device: number,
    readonly online: boolean,
  ) {}
  check = () => true;
  async run(_model: Model, world: World) {
    deviceOf(world, this.device).device.online = this.online;
  }
  toString = () => `${this.online ? "online" : "offline"}(d${this.device})`;
}

export type PushTrouble = "none" | "lost-answer" | "replayed" | "killed" | "overlapping";

export class SyncStep implements Step {
  constructor(
    readonly device: number,
    readonly trouble: PushTrouble,
    readonly killAfterMs: number,
    /** A write made while the push is on its way. */
    readonly during: Write | null,
  ) {}
  check = () => true;
  async run(_model: Model, world: World) {
    const chaos = deviceOf(world, this.device);
    if (!chaos.device.online) return;
    const during = this.during;
    const duringPush = async () => {
      if (!during) return;
      const done = await perform(world, chaos, during);
      world.log.push(`d${chaos.index} during the push: ${done ?? "nothing"}`);
    };
    chaos.pushHook = async (send) => {
      switch (this.trouble) {
        case "lost-answer": {
          await send();
          await duringPush();
          throw new TypeError("Failed to fetch");
        }
        case "replayed": {
          await send();
          await duringPush();
          return send();
        }
        case "killed": {
          const sending = send();
          // Settles quietly whatever happens; the caller still sees the failure itself.
          const settled = sending.then(
            () => undefined,
            () => undefined,
          );
          await new Promise((done) => setTimeout(done, this.killAfterMs));
          await world.service.kill();
          await settled;
          await world.service.start();
          await duringPush();
          return sending;
        }
        default: {
          const answer = await send();
          await duringPush();
          return answer;
        }
      }
    };
    if (this.trouble === "overlapping") {
      world.use(chaos);
      await Promise.all([pushOutbox(world.userId), pushOutbox(world.userId)]).catch(
        () => undefined,
      );
    }
    await world.syncOnce(chaos);
    chaos.pushHook = null;
    world.log.push(`d${chaos.index}: sync (${this.trouble})`);
  }
  toString = () =>
    `sync(d${this.device}, ${this.trouble}${this.trouble === "killed" ? ` after ${this.killAfterMs}ms` : ""}${
      this.during ? `, during: ${describeWrite(this.during)}` : ""
    })`;
}

class AddDeviceStep implements Step {
  check = (model: Readonly<Model>) => model.devices < 3;
  async run(model: Model, world: World) {
    model.devices += 1;
    const chaos = await world.addDevice();
    world.log.push(`d${chaos.index}: a fresh device bootstraps`);
  }
  toString = () => "addDevice()";
}

const recordType = fc.oneof(
  { weight: 3, arbitrary: fc.constant<RecordType>("todo") },
  { weight: 1, arbitrary: fc.constant<RecordType>("log_item") },
);

const editField = fc.oneof(
  { weight: 4, arbitrary: fc.constant<EditField>("title") },
  {
    weight: 3,
    arbitrary: fc.constantFrom<EditField>("due_date", "is_completed", "hashtags", "privacy"),
  },
);

// Edits mostly touch the first few records, so devices often change the same field at once.
const write: fc.Arbitrary<Write> = fc.oneof(
  {
    weight: 2,
    arbitrary: fc.record({
      kind: fc.constant("create" as const),
      type: recordType,
      private: fc.boolean(),
    }),
  },
  {
    weight: 6,
    arbitrary: fc.record({
      kind: fc.constant("edit" as const),
      type: recordType,
      pick: fc.nat(2),
      field: editField,
    }),
  },
  {
    weight: 1,
    arbitrary: fc.record({
      kind: fc.constant("delete" as const),
      type: recordType,
      pick: fc.nat(2),
    }),
  },
  {
    weight: 1,
    arbitrary: fc.record({
      kind: fc.constant("profile" as const),
      field: fc.constantFrom<"display_name" | "label">("display_name", "label"),
    }),
  },
);

const device = fc.nat(2);

/** The step arbitraries with their weights: mostly writes, and enough offline spells that
 * devices often edit the same record before hearing of each other. */
export const steps: [number, fc.Arbitrary<Step>][] = [
  [
    5,
    fc
      .tuple(device, write, fc.boolean(), fc.nat(9))
      .map(([d, w, crash, roll]) => new WriteStep(d, w, crash && roll === 0)),
  ],
  [3, fc.tuple(device, fc.boolean()).map(([d, online]) => new OnlineStep(d, online))],
  [
    3,
    fc
      .tuple(
        device,
        fc.constantFrom<PushTrouble>(
          "none",
          "none",
          "lost-answer",
          "replayed",
          "killed",
          "overlapping",
        ),
        fc.nat(30),
        fc.option(write, { freq: 3 }),
      )
      .map(([d, trouble, ms, during]) => new SyncStep(d, trouble, ms, during)),
  ],
  [1, fc.constant(null).map(() => new AddDeviceStep())],
];
