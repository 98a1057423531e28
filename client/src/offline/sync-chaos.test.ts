// Model-based sync test: two or three devices (each the real offline layer over its own IndexedDB
// and session) and the real stand-in service, run as a child process that is killed and started
// again in the middle of pushes, follow random schedules of edits, offline spells, lost answers,
// replayed and overlapping pushes, clients closed mid-write and fresh devices. After each schedule
// every device is brought online and synced, and the end state is checked (test/chaos/world.ts).
//
// The normal run tries a fixed set of seeds. With QUORVEL_CHAOS_SECONDS set (`make chaos`), it
// runs random schedules for that long, prints how many ran and, on a failure, the seed and the
// shrunk schedule; QUORVEL_CHAOS_SEED (with QUORVEL_CHAOS_PATH) replays one.

import fc from "fast-check";
import { afterAll, beforeAll, expect, it } from "vitest";
import { steps, type Model, type Step } from "../../test/chaos/commands";
import { buildService, ServiceProcess } from "../../test/chaos/service-process";
import { World } from "../../test/chaos/world";

const FIXED_SEEDS = [11, 23, 42, 1009, 4242, 77777];
const RUNS_PER_SEED = 8;
const MIN_STEPS = 12;
const MAX_STEPS = 36;
const chaosSeconds = Number(process.env.QUORVEL_CHAOS_SECONDS ?? 0);

let service: ServiceProcess;
let lastLog: string[] = [];

beforeAll(async () => {
  buildService();
  service = new ServiceProcess();
  await service.start();
}, 120_000);

afterAll(async () => {
  await service?.stop();
});

const schedule = fc.array(
  fc.oneof(...steps.map(([weight, arbitrary]) => ({ weight, arbitrary }))),
  {
    minLength: MIN_STEPS,
    maxLength: MAX_STEPS,
    size: "max",
  },
);

const property = fc.asyncProperty(schedule, async (commands) => {
  const world = await World.create(service);
  lastLog = world.log;
  await fc.asyncModelRun(() => ({ model: { devices: 2 } satisfies Model, real: world }), commands);
  await world.converge();
  await world.check();
  if (process.env.QUORVEL_CHAOS_VERBOSE)
    console.log(
      [
        ...world.log,
        `changes ${world.changes.length}, conflicts seen ${world.conflictsSeen.size}, restarts ${service.restarts}`,
      ].join("\n"),
    );
});

/** The failure with its seed and shrunk schedule, and the log of that schedule run once more. */
async function report(details: fc.RunDetails<[Step[]]>): Promise<string> {
  const error = details.errorInstance;
  if (details.counterexamplePath) {
    await fc.check(property, {
      seed: details.seed,
      path: details.counterexamplePath,
      numRuns: 1,
      endOnFailure: true,
    });
  }
  return [
    fc.defaultReportMessage(details) ?? "",
    `Error: ${error instanceof Error ? (error.stack ?? error.message) : String(error)}`,
    "The shrunk schedule as it ran:",
    ...lastLog,
  ].join("\n");
}

const replaySeed = process.env.QUORVEL_CHAOS_SEED;

if (replaySeed) {
  // Replays a reported failure: QUORVEL_CHAOS_SEED and, for the shrunk schedule, QUORVEL_CHAOS_PATH.
  it(`the schedule of seed ${replaySeed} keeps every change`, async () => {
    const path = process.env.QUORVEL_CHAOS_PATH;
    const details = await fc.check(property, {
      seed: Number(replaySeed),
      ...(path ? { path } : {}),
      numRuns: 1,
      endOnFailure: true,
    });
    if (details.failed) expect.fail(await report(details));
  }, 600_000);
} else if (chaosSeconds > 0) {
  it(
    "random schedules keep every change",
    async () => {
      const deadline = Date.now() + chaosSeconds * 1000;
      let ran = 0;
      while (Date.now() < deadline) {
        const seed = (Math.random() * 2 ** 31) | 0;
        const details = await fc.check(property, { seed, numRuns: 1 });
        if (details.failed) {
          console.log(`chaos: ${ran} schedules passed before seed ${seed} failed`);
          console.log(await report(details));
          expect.fail(`seed ${seed} failed (see the shrunk schedule above)`);
        }
        ran += 1;
      }
      console.log(`chaos: ${ran} random schedules passed in ${chaosSeconds} s`);
    },
    (chaosSeconds + 600) * 1000,
  );
} else {
  it.each(FIXED_SEEDS)(
    "schedules of seed %i keep every change",
    async (seed) => {
      const details = await fc.check(property, {
        seed,
        numRuns: RUNS_PER_SEED,
        endOnFailure: true,
      });
      if (details.failed) expect.fail(await report(details));
    },
    180_000,
  );
}
