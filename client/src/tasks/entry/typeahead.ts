// Which suggestion menu the quick-add line opens at the caret, what it suggests, and what taking an
// entry does to the text. Commands (a text starting with "/") open neither menu here.

import type { Person } from "./mentions";

export interface OpenMenu {
  kind: "hashtag" | "mention";
  /** Where the "#" or "@" stands. */
  at: number;
  /** The text between the sign and the caret (lower-cased for hashtags). */
  query: string;
}

export interface Edit {
  text: string;
  caret: number;
}

const MAX_SUGGESTIONS = 5;
const isBlank = (char: string | undefined) => char !== undefined && /\s/u.test(char);
const signStarts = (text: string, at: number) => at === 0 || isBlank(text[at - 1]);

/** The menu open for this text and caret, or null; the hashtag menu goes first. */
export function openMenu(text: string, caret: number): OpenMenu | null {
  if (text.trimStart().startsWith("/")) return null;
  const before = text.slice(0, Math.max(0, Math.min(caret, text.length)));
  const hash = before.lastIndexOf("#");
  if (hash !== -1 && signStarts(before, hash)) {
    const query = before.slice(hash + 1);
    if (!/\s/u.test(query)) return { kind: "hashtag", at: hash, query: query.toLowerCase() };
  }
  // Blanks are allowed after "@" so that display names with blanks can be typed.
  const at = before.lastIndexOf("@");
  if (at !== -1 && signStarts(before, at)) {
    return { kind: "mention", at, query: before.slice(at + 1) };
  }
  return null;
}

/** The first five tags; with a query, the first five whose name starts with it. */
export function suggestHashtags<T extends { name: string }>(
  tags: readonly T[],
  query: string,
): T[] {
  const q = query.toLowerCase();
  return tags.filter((tag) => tag.name.toLowerCase().startsWith(q)).slice(0, MAX_SUGGESTIONS);
}

/** The first five friends whose display name starts with the query, leaving out those picked. */
export function suggestPeople<P extends Person>(
  friends: readonly P[],
  query: string,
  pickedIds: readonly number[] = [],
): P[] {
  const q = query.toLowerCase();
  return friends
    .filter((f) => !pickedIds.includes(f.id) && f.display_name.toLowerCase().startsWith(q))
    .slice(0, MAX_SUGGESTIONS);
}

/** Replaces the sign and query with the taken entry, then a blank unless one follows already. */
function take(text: string, caret: number, menu: OpenMenu, inserted: string): Edit {
  const rest = text.slice(caret);
  const blank = isBlank(rest[0]) ? "" : " ";
  const head = text.slice(0, menu.at) + inserted + blank;
  return { text: head + rest, caret: head.length };
}

export const takeHashtag = (text: string, caret: number, menu: OpenMenu, name: string): Edit =>
  take(text, caret, menu, `#${name}`);

export const takePerson = (text: string, caret: number, menu: OpenMenu, person: Person): Edit =>
  take(text, caret, menu, `@${person.display_name}`);
