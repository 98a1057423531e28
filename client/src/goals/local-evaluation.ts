// Goal progress worked out on the device: the kept active or archived list evaluated over the
// local store's tasks and log items, with private titles decrypted while the passphrase is at
// hand, so offline progress is what the service would report.

import {
  computeMissingItems,
  createEvaluationContext,
  evaluateGoals,
  type EvaluationContext,
  type Goal,
  type MissingItems,
} from "@quorvel/domain";
import { readCachedUser } from "../lib/auth/current-user";
import { userPreferences } from "../lib/auth/user";
import { decryptLogItems, readSessionEncryption } from "../offline/encryption";
import { loadOfflineLayer } from "../offline/sync-runner/offline-layer";

export type GoalScope = "selected" | "archived";

/** What the local evaluation reads; the defaults are the local store and the session. */
export interface LocalSources {
  readScope: (userId: number, scope: GoalScope) => Promise<Record<string, unknown>[]>;
  readWork: (userId: number) => Promise<{ todos: unknown[]; logItems: unknown[] }>;
  preferences: () => Promise<unknown>;
  session: () => { key: string | null; salt: string | null };
  now: () => Date;
}

export const localSources: LocalSources = {
  readScope: async (userId, scope) => (await loadOfflineLayer()).readFocusGoals(userId, scope),
  readWork: async (userId) => (await loadOfflineLayer()).readOfflineWorkItems(userId),
  preferences: async () => userPreferences(await readCachedUser()),
  session: readSessionEncryption,
  now: () => new Date(),
};

type Decryptable = Parameters<typeof decryptLogItems>[0][number];

/** The evaluation context over the user's local tasks and log items. */
export async function localContext(
  userId: number,
  sources: LocalSources = localSources,
): Promise<EvaluationContext> {
  const [work, preferences] = await Promise.all([sources.readWork(userId), sources.preferences()]);
  const { key, salt } = sources.session();
  const [tasks, logItems] = await Promise.all([
    decryptLogItems(work.todos as Decryptable[], key, salt),
    decryptLogItems(work.logItems as Decryptable[], key, salt),
  ]);
  return createEvaluationContext({
    tasks,
    logItems,
    now: sources.now(),
    preferences: preferences as never,
  });
}

/** The kept list of a scope, evaluated locally, in the kept order. */
export async function readLocalGoals(
  userId: number,
  scope: GoalScope,
  sources: LocalSources = localSources,
): Promise<Goal[]> {
  const kept = await sources.readScope(userId, scope);
  if (kept.length === 0) return [];
  return evaluateGoals(kept, await localContext(userId, sources));
}

/** The missing items of a kept goal (active or archived), or an empty answer when it is not kept. */
export async function readLocalMissingItems(
  userId: number | null,
  goalId: number,
  sources: LocalSources = localSources,
): Promise<MissingItems> {
  if (userId === null) return { conditions: [] };
  for (const scope of ["selected", "archived"] as const) {
    const goal = (await sources.readScope(userId, scope)).find((kept) => kept.id === goalId);
    if (goal) return computeMissingItems(goal, await localContext(userId, sources));
  }
  return { conditions: [] };
}
