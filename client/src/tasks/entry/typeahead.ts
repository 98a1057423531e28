// Which suggestion menu the quick-add line opens at the caret, what it suggests, and what taking an
// entry does to the text. In plain text the menus follow a "#" or "@"; on a command line (a text
// starting with "/") they serve the parameter of the tag and person commands instead.

import type { Person } from "./mentions";

/** Commands whose parameter the menus fill. */
export type MenuCommand = "filter" | "rename-tag" | "delete-tag" | "user";

export interface OpenMenu {
  kind: "hashtag" | "mention";
  /** Where the replaced part starts: the "#" or "@", or a command's parameter. */
  at: number;
  /** The text between the sign (or the parameter's start) and the caret; lower-cased for tags. */
  query: string;
  /** The command whose parameter the menu fills; null in plain text. */
  command: MenuCommand | null;
}

export interface Edit {
  text: string;
  caret: number;
}

const MAX_SUGGESTIONS = 5;
const MAX_COMMAND_PEOPLE = 10;
const isBlank = (char: string | undefined) => char !== undefined && /\s/u.test(char);
const signStarts = (text: string, at: number) => at === 0 || isBlank(text[at - 1]);
const TAG_COMMANDS: readonly string[] = ["filter", "rename-tag", "delete-tag"];

export const isCommandText = (text: string) => text.trimStart().startsWith("/");

/** The parameter menu of a command line: the command before the last "/" up to the caret, when
 * its parameter (after the ":") is being typed. */
function commandMenu(before: string): OpenMenu | null {
  const slash = before.lastIndexOf("/");
  const afterSlash = before.slice(slash + 1);
  const colon = afterSlash.indexOf(":");
  if (colon === -1) return null;
  const name = afterSlash.slice(0, colon).toLowerCase();
  const query = afterSlash.slice(colon + 1);
  // A second ":" means the second parameter of a rename, which names a new tag: no menu.
  if (query.includes(":")) return null;
  const at = slash + 1 + colon + 1;
  if (TAG_COMMANDS.includes(name)) {
    if (/\s/u.test(query)) return null;
    return { kind: "hashtag", at, query: query.toLowerCase(), command: name as MenuCommand };
  }
  if (name === "user") return { kind: "mention", at, query, command: "user" };
  return null;
}

/** The menu open for this text and caret, or null; the hashtag menu goes first. */
export function openMenu(text: string, caret: number): OpenMenu | null {
  const before = text.slice(0, Math.max(0, Math.min(caret, text.length)));
  if (isCommandText(text)) return commandMenu(before);
  const hash = before.lastIndexOf("#");
  if (hash !== -1 && signStarts(before, hash)) {
    const query = before.slice(hash + 1);
    if (!/\s/u.test(query)) {
      return { kind: "hashtag", at: hash, query: query.toLowerCase(), command: null };
    }
  }
  // Blanks are allowed after "@" so that display names with blanks can be typed.
  const at = before.lastIndexOf("@");
  if (at !== -1 && signStarts(before, at)) {
    return { kind: "mention", at, query: before.slice(at + 1), command: null };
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

/** People for the "/user:" parameter: the friends, then everyone else mentioned on the user's
 * tasks (each name once, compared lower-cased), whose name contains the query; the first ten. */
export function suggestCommandPeople<P extends Person>(
  friends: readonly P[],
  mentioned: readonly P[],
  query: string,
): P[] {
  const seen = new Set<string>();
  const q = query.trim().toLowerCase();
  const found: P[] = [];
  for (const person of [...friends, ...mentioned]) {
    const name = person.display_name.toLowerCase();
    if (seen.has(name)) continue;
    seen.add(name);
    if (name.includes(q)) found.push(person);
  }
  return found.slice(0, MAX_COMMAND_PEOPLE);
}

/** Replaces what the menu covers, from its start to the caret, with `inserted` and `after`. */
function replace(text: string, caret: number, menu: OpenMenu, inserted: string, after: string) {
  const head = text.slice(0, menu.at) + inserted + after;
  return { text: head + text.slice(caret), caret: head.length };
}

/** `#name` and a blank (none when one follows); a command's parameter becomes the bare name,
 * followed by ":" in the first parameter of a rename unless a ":" follows already. */
export function takeHashtag(text: string, caret: number, menu: OpenMenu, name: string): Edit {
  const next = text[caret];
  if (menu.command !== null) {
    const colon = menu.command === "rename-tag" && next !== ":" ? ":" : "";
    return replace(text, caret, menu, name, colon);
  }
  return replace(text, caret, menu, `#${name}`, isBlank(next) ? "" : " ");
}

/** `@display_name` and a blank (none when one follows); the "/user:" parameter gets the bare name. */
export function takePerson(text: string, caret: number, menu: OpenMenu, person: Person): Edit {
  if (menu.command !== null) return replace(text, caret, menu, person.display_name, "");
  return replace(text, caret, menu, `@${person.display_name}`, isBlank(text[caret]) ? "" : " ");
}

/** Puts `markup` (a "#tag" or "@name" from a title chip) at the caret, with a blank before it
 * when the caret follows a non-blank and a blank after it unless one follows. */
export function insertAtCaret(text: string, caret: number, markup: string): Edit {
  const at = Math.max(0, Math.min(caret, text.length));
  const before = at > 0 && !isBlank(text[at - 1]) ? " " : "";
  const after = isBlank(text[at]) ? "" : " ";
  const head = text.slice(0, at) + before + markup + after;
  return { text: head + text.slice(at), caret: head.length };
}

/** The highlighted entry after an arrow key, wrapping around; -1 means none highlighted. */
export function moveHighlight(current: number, count: number, step: 1 | -1): number {
  if (count === 0) return -1;
  if (current < 0) return step === 1 ? 0 : count - 1;
  return (current + step + count) % count;
}
