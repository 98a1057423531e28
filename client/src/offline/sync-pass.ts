// One sync pass: the queued changes go to the service, then the service's changes come down. The
// sync runner starts one per run (after the bootstrap); the push's results settle the queued
// rows before the pull reads the change feed.

import { pullChanges } from "./pull";
import { pushOutbox } from "./push";

export async function pushAndPull(userId: number): Promise<void> {
  await pushOutbox(userId);
  await pullChanges(userId);
}
