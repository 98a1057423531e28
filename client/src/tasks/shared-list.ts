// The tasks other people share with the user: GET "/todos/shared" answers them with the task themes
// they use. The answer is the service's own (nothing of it is kept in the local store); a private
// record in it is decrypted with the session's passphrase when that is at hand.

import type { Todo } from "@quorvel/domain";

/** A task theme as a shared list carries it: the stream renders shared tasks with it. */
export interface TaskTheme {
  id: number;
  name?: string;
  preview_color?: string | null;
  [field: string]: unknown;
}

export interface SharedList {
  shared: Todo[];
  themes: TaskTheme[];
}

export const EMPTY_SHARED_LIST: SharedList = { shared: [], themes: [] };

/** Fresh for a minute; the service's word that a task changed reads it again sooner. */
export const SHARED_STALE_TIME = 60_000;

const isRecord = (value: unknown): value is Record<string, unknown> =>
  value !== null && typeof value === "object" && !Array.isArray(value);

const isTask = (value: unknown): value is Todo => isRecord(value) && typeof value.id === "number";

const isTheme = (value: unknown): value is TaskTheme =>
  isRecord(value) && typeof value.id === "number";

/** The answer as the stream uses it: records without an id are left out, every record (and
 * subtask) decrypted by `decrypt`, which leaves what it cannot read as it is. */
export async function sharedListOf(
  answer: unknown,
  decrypt: (todo: Todo) => Promise<Todo>,
): Promise<SharedList> {
  const body = isRecord(answer) ? answer : {};
  const shared = Array.isArray(body.shared) ? body.shared.filter(isTask) : [];
  const themes = Array.isArray(body.themes) ? body.themes.filter(isTheme) : [];
  return { shared: await Promise.all(shared.map(decrypt)), themes };
}

/** The user's own themes followed by the shared list's themes they do not have yet (by id). */
export function withSharedThemes(
  own: readonly TaskTheme[],
  shared: readonly TaskTheme[],
): TaskTheme[] {
  const known = new Set(own.map((theme) => theme.id));
  const added = shared.filter((theme) => {
    if (known.has(theme.id)) return false;
    known.add(theme.id);
    return true;
  });
  return [...own, ...added];
}

/** Whether `id` names a task of the shared list or one of its subtasks. */
export function findShared(list: SharedList | undefined, id: unknown): Todo | undefined {
  for (const task of list?.shared ?? []) {
    if (task.id === id) return task;
    const subtask = task.subtasks?.find((candidate) => candidate.id === id);
    if (subtask) return subtask;
  }
  return undefined;
}
