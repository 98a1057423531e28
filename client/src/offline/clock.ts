// The time the local store writes into rows, outbox entries and sync state: the platform's clock,
// which tests may set.

import { platform } from "@platform";

export const currentTime = (): Date => new Date(platform.clock.now());
export const nowIso = (): string => currentTime().toISOString();
