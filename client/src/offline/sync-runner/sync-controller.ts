// The sync run and the counts behind the sync status, free of React: one run at a time, a
// request during a run folded into one follow-up started on the next turn of the event loop.

import type { QueryKey } from "@tanstack/react-query";
import type { OfflineDiagnostics } from "../database";
import type { JsonObject } from "../types";
import { httpStatusOf, isNetworkLikeFailure } from "../../lib/api/network-failure";
import { describeSyncIssue, type SyncIssue } from "./sync-issue";

export const PHASE_BOOTSTRAP = "bootstrap offline cache";
export const PHASE_PUSH_PULL = "push and pull queued changes";
export const PHASE_REFRESH = "refresh app queries";
export const PHASE_COUNTS = "read sync counts";

export interface SyncState {
  online: boolean;
  syncing: boolean;
  error: SyncIssue | null;
  pendingCount: number;
  conflictCount: number;
  lastSyncAt: string | null;
}

/** What a run needs from the offline layer, the query cache and the device. */
export interface SyncDependencies {
  bootstrapOfflineCache(user: JsonObject): Promise<void>;
  pushAndPull(userId: number): Promise<void>;
  countPendingOperations(userId: number): Promise<number>;
  countConflicts(userId: number): Promise<number>;
  readLastSyncAt(userId: number): Promise<string | null>;
  inspectOfflineDatabase(): Promise<OfflineDiagnostics>;
  /** The queries to read again after every run that reached the service, in order. */
  refreshedQueries(): readonly QueryKey[];
  invalidate(queryKey: QueryKey): Promise<void>;
  deviceOnline(): boolean;
  /** Runs a function on a later turn of the event loop. */
  later(run: () => void): void;
  /** Runs a function after `delayMs`; the answer cancels it. */
  schedule(delayMs: number, run: () => void): () => void;
}

/** Retries after a run that could not reach the service: 2 s, 4 s, 8 s … up to a minute. The
 * browser's "online" event cannot be relied on: it never fires when the device's network stayed
 * up and only the service was gone. */
export const RETRY_BASE_MS = 2_000;
export const RETRY_MAX_MS = 60_000;

export const retryDelay = (attempt: number): number =>
  Math.min(RETRY_BASE_MS * 2 ** Math.min(attempt, 16), RETRY_MAX_MS);

/** A failure worth retrying soon: the service was out of reach, or answered that it is
 * (a proxy's error page, an overloaded service). */
function isTransient(error: unknown): boolean {
  if (isNetworkLikeFailure(error)) return true;
  const status = httpStatusOf(error);
  return status !== undefined && (status >= 500 || status === 408 || status === 429);
}

export interface SyncUser {
  id: number;
  record: JsonObject;
}

export class SyncController {
  private current: SyncState;
  private readonly listeners = new Set<() => void>();
  private user: SyncUser | null = null;
  private running = false;
  private wanted = false;
  private retryAttempt = 0;
  private cancelRetry: (() => void) | null = null;

  constructor(private readonly deps: SyncDependencies) {
    this.current = {
      online: deps.deviceOnline(),
      syncing: false,
      error: null,
      pendingCount: 0,
      conflictCount: 0,
      lastSyncAt: null,
    };
  }

  get state(): SyncState {
    return this.current;
  }

  get userId(): number | null {
    return this.user?.id ?? null;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  setUser(user: SyncUser | null): void {
    if (user?.id !== this.user?.id) this.stopRetrying();
    this.user = user;
  }

  /** What the device says about its network. */
  deviceOnline(): boolean {
    return this.deps.deviceOnline();
  }

  setOnline(online: boolean): void {
    this.update({ online });
  }

  /** The retry waiting after a run that could not reach the service, if any. */
  get retryPending(): boolean {
    return this.cancelRetry !== null;
  }

  stopRetrying(): void {
    this.cancelRetry?.();
    this.cancelRetry = null;
    this.retryAttempt = 0;
  }

  /** One sync run; while one runs, notes that another is wanted. */
  async run(): Promise<void> {
    if (this.running) {
      this.wanted = true;
      return;
    }
    this.running = true;
    try {
      await this.runOnce();
    } finally {
      this.running = false;
      if (this.wanted) {
        this.wanted = false;
        this.deps.later(() => void this.run());
      }
    }
  }

  private async runOnce(): Promise<void> {
    this.cancelRetry?.();
    this.cancelRetry = null;
    const user = this.user;
    const deviceOnline = this.deps.deviceOnline();
    if (!user || !deviceOnline) {
      if (!deviceOnline) this.update({ online: false, error: null });
      await this.readCounts();
      return;
    }
    // While the service is known to be out of reach a run is a quiet probe: the badge keeps
    // saying offline until the service answers.
    const probing = !this.current.online;
    this.update(probing ? { error: null } : { syncing: true, error: null });
    let phase = PHASE_BOOTSTRAP;
    let failure: unknown = null;
    try {
      await this.deps.bootstrapOfflineCache(user.record);
      if (probing) this.update({ syncing: true, online: true });
      phase = PHASE_PUSH_PULL;
      await this.deps.pushAndPull(user.id);
      phase = PHASE_REFRESH;
      this.update({ online: true });
      for (const queryKey of this.deps.refreshedQueries()) await this.deps.invalidate(queryKey);
    } catch (error) {
      failure = error;
      if (isNetworkLikeFailure(error)) this.update({ online: false });
      else this.update({ error: await this.issue(error, phase) });
    }
    this.update({ syncing: false });
    if (failure === null) this.retryAttempt = 0;
    else if (isTransient(failure) && this.user?.id === user.id) this.retryLater();
    await this.readCounts();
  }

  private retryLater(): void {
    const delay = retryDelay(this.retryAttempt);
    this.retryAttempt += 1;
    this.cancelRetry = this.deps.schedule(delay, () => {
      this.cancelRetry = null;
      void this.run();
    });
  }

  /** Re-reads the counts of the current user; answers for a user who left are dropped. */
  async readCounts(): Promise<void> {
    const user = this.user;
    if (!user) {
      this.update({ pendingCount: 0, conflictCount: 0, lastSyncAt: null });
      return;
    }
    try {
      const [pendingCount, conflictCount, lastSyncAt] = await Promise.all([
        this.deps.countPendingOperations(user.id),
        this.deps.countConflicts(user.id),
        this.deps.readLastSyncAt(user.id),
      ]);
      if (this.user?.id !== user.id) return;
      const error = this.current.error?.phase === PHASE_COUNTS ? null : this.current.error;
      this.update({ pendingCount, conflictCount, lastSyncAt, error });
    } catch (failure) {
      const issue = await this.issue(failure, PHASE_COUNTS);
      if (this.user?.id === user.id) this.update({ error: { ...issue, phase: PHASE_COUNTS } });
    }
  }

  private issue(error: unknown, phase: string): Promise<SyncIssue> {
    return describeSyncIssue(error, phase, () => this.deps.inspectOfflineDatabase());
  }

  private update(patch: Partial<SyncState>): void {
    this.current = { ...this.current, ...patch };
    for (const listener of this.listeners) listener();
  }
}
