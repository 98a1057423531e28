// The window events the outbox raises; nothing is raised without a window.

export const OUTBOX_CHANGED_EVENT = "quorvel:offline-outbox-changed";
export const FAILED_SHARES_EVENT = "quorvel:offline-failed-shares";

function raise(name: string, detail: unknown): void {
  if (typeof window === "undefined") return;
  window.dispatchEvent(new CustomEvent(name, { detail }));
}

export const raiseOutboxChanged = (userId: number) => raise(OUTBOX_CHANGED_EVENT, { userId });
export const raiseFailedShares = (userId: number, names: string[]) =>
  raise(FAILED_SHARES_EVENT, { userId, names });
