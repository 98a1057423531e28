// Which suggestion menu the title editor shows at the caret and what it offers: the quick add's
// rules on the paragraph's text, where a title may start with "/" without being a command.

import type { Hashtag, Mention } from "@quorvel/domain";
import { openMenu, suggestHashtags, suggestPeople } from "../tasks/entry/typeahead";
import { CHIP_CHAR } from "./title-content";

export type EditorMenu = {
  /** Where the "#" or "@" stands and where the caret is, as offsets in the paragraph's text. */
  at: number;
  caret: number;
  query: string;
} & ({ kind: "hashtag"; tags: Hashtag[] } | { kind: "mention"; people: Mention[] });

/** The open menu with at most five entries, or null when nothing would be offered. */
export function editorMenu(
  text: string,
  caret: number | null,
  hashtags: readonly Hashtag[],
  friends: readonly Mention[],
): EditorMenu | null {
  if (caret === null) return null;
  // The quick add reads a leading "/" as a command; a title is never one.
  const menu = openMenu(text.replace(/^(\s*)\//u, `$1${CHIP_CHAR}`), caret);
  if (!menu) return null;
  if (menu.kind === "hashtag") {
    const tags = suggestHashtags(hashtags, menu.query);
    return tags.length ? { ...menu, caret, kind: "hashtag", tags } : null;
  }
  const people = suggestPeople(friends, menu.query);
  return people.length ? { ...menu, caret, kind: "mention", people } : null;
}

/** Names the menu's place and query; a new key starts the highlight over. */
export const menuKey = (menu: EditorMenu) => `${menu.kind}:${menu.at}:${menu.query}`;
/** Names the menu's place only; Escape keeps it closed while the query goes on. */
export const menuPlace = (menu: EditorMenu) => `${menu.kind}:${menu.at}`;
export const menuSize = (menu: EditorMenu) =>
  menu.kind === "hashtag" ? menu.tags.length : menu.people.length;
