// Identities of records created on this device: a random client id that never changes, and a
// negative local id that can never collide with a server id.

let nextLocalId = -Date.now();

export interface LocalIdentity {
  clientId: string;
  localId: number;
}

export function allocateLocalIdentity(): LocalIdentity {
  nextLocalId -= 1;
  return { clientId: crypto.randomUUID(), localId: nextLocalId };
}
