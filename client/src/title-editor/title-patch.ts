// What a saved title changes on its task: the fields the details dialog puts into its patch.

import { hashtagNames } from "../tasks/hashtags";

/** What the title editor hands over on save. */
export interface TitleSave {
  title: string;
  /** Hashtag names of the title, lower-cased, each once. */
  hashtags: string[];
  /** The ids of the people the title mentions, each once, in order of first mention. */
  mentionIds: number[];
  mentionNames: string[];
}

export interface TitlePatch {
  title?: string;
  hashtags?: string[];
  mentions?: number[];
}

/** The patch for a saved title against the task as it stands. An empty title changes nothing; a
 * changed title sends the title and its hashtags; the mentions go along when the title changed or
 * the set of mentioned people did (the order of ids alone is no change). */
export function titlePatch(
  task: { title: string; mentionIds: readonly number[] },
  saved: Pick<TitleSave, "title" | "mentionIds">,
): TitlePatch {
  if (saved.title.trim() === "") return {};
  const titleChanged = saved.title !== task.title;
  const before = new Set(task.mentionIds);
  const after = new Set(saved.mentionIds);
  const mentionsChanged = before.size !== after.size || [...after].some((id) => !before.has(id));
  const patch: TitlePatch = {};
  if (titleChanged) {
    patch.title = saved.title;
    patch.hashtags = hashtagNames(saved.title);
  }
  if (titleChanged || mentionsChanged) patch.mentions = [...after];
  return patch;
}
