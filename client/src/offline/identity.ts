// Identities of records created on this device: a random client id that never changes, and a
// negative local id that can never collide with a server id.

import { platform } from "@platform";

/** Counts down from the time of the first allocation in this load (read then, not as the module
 * loads, so that a test's clock applies). */
let nextLocalId: number | undefined;

export interface LocalIdentity {
  clientId: string;
  localId: number;
}

export function allocateLocalIdentity(): LocalIdentity {
  nextLocalId = (nextLocalId ?? -platform.clock.now()) - 1;
  return { clientId: crypto.randomUUID(), localId: nextLocalId };
}
