// The passphrase belongs to the user who typed it: when the signed-in user's id goes from one
// known value to another, or to none (sign-out), it is forgotten. An id not known yet (the
// current-user query still loading) changes nothing.

export type ObservedUserId = number | null | undefined;

export interface UserChange {
  /** The id to compare the next observation with. */
  lastKnown: number | undefined;
  clear: boolean;
}

export function observeUser(lastKnown: number | undefined, next: ObservedUserId): UserChange {
  if (next === undefined) return { lastKnown, clear: false };
  return {
    lastKnown: next ?? undefined,
    clear: lastKnown !== undefined && next !== lastKnown,
  };
}
