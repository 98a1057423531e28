// Mentions written inline in a text: "@" and a person's display name, standing at the start of the
// text or after whitespace. Display names may hold blanks, so a mention is only recognised against
// known names, the longest first ("@Ann Lee" before "@Ann").

export interface Person {
  id: number;
  display_name: string;
}

/** What may follow a mention: the end of the text, whitespace or one of these marks. */
const MENTION_END = /[\s.,!?;:()[\]{}"']/u;

const isBlank = (char: string | undefined) => char !== undefined && /\s/u.test(char);

/** Whether an "@" at `at` may start a mention: at the start of the text or after whitespace. */
export function startsMention(text: string, at: number): boolean {
  return text[at] === "@" && (at === 0 || isBlank(text[at - 1]));
}

/** Names ordered longest first, empty ones dropped, each once. */
export function longestFirst(names: readonly string[]): string[] {
  return [...new Set(names.filter((name) => name.trim() !== ""))].sort(
    (a, b) => b.length - a.length,
  );
}

/** The name (of `names`, longest first) whose mention starts at `at`, or null. */
export function mentionAt(text: string, at: number, names: readonly string[]): string | null {
  if (!startsMention(text, at)) return null;
  for (const name of names) {
    const end = at + 1 + name.length;
    if (!text.startsWith(name, at + 1)) continue;
    if (end === text.length || MENTION_END.test(text[end] ?? "")) return name;
  }
  return null;
}

/** The people a text mentions, each once, in order of first mention. */
export function mentionedPeople<P extends Person>(text: string, people: readonly P[]): P[] {
  const names = longestFirst(people.map((person) => person.display_name));
  const found: P[] = [];
  for (let at = text.indexOf("@"); at !== -1; at = text.indexOf("@", at + 1)) {
    const name = mentionAt(text, at, names);
    if (name === null) continue;
    const person = people.find((p) => p.display_name === name);
    if (person && !found.includes(person)) found.push(person);
    at += name.length;
  }
  return found;
}

/** The text with every mention of these names removed, repeated until nothing more goes. */
export function withoutMentions(text: string, names: readonly string[]): string {
  const ordered = longestFirst(names);
  let current = text;
  for (;;) {
    let next = "";
    let removed = false;
    for (let at = 0; at < current.length;) {
      const name = current[at] === "@" ? mentionAt(current, at, ordered) : null;
      if (name === null) {
        next += current[at];
        at += 1;
      } else {
        removed = true;
        at += 1 + name.length;
      }
    }
    if (!removed) return next;
    current = next;
  }
}

/** Whether the text still mentions someone who was not picked: an "@" at the start or after
 * whitespace, followed by a non-blank character, once the picked people's mentions are removed. */
export function hasUnresolvedMention(text: string, pickedNames: readonly string[]): boolean {
  return /(^|\s)@\S/u.test(withoutMentions(text, pickedNames));
}

/** The picked people whose "@" + name the text still holds; the others are dropped. */
export function keepPicked<P extends Person>(picked: readonly P[], text: string): P[] {
  return picked.filter((person) => text.includes(`@${person.display_name}`));
}
