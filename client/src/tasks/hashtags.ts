// Hashtags written inline in a title: "#" and a tag of Unicode letters, digits, "_" or "-".

/** One hashtag; the group is the tag without the number sign. */
export const HASHTAG_SOURCE = "#([\\p{L}\\p{N}_-]+)";

const hashtagPattern = () => new RegExp(HASHTAG_SOURCE, "gu");

/** The tag names of a text: lower-cased, without the number sign, each once, in order. */
export function hashtagNames(text: string): string[] {
  const names: string[] = [];
  for (const match of text.matchAll(hashtagPattern())) {
    const name = (match[1] ?? "").toLowerCase();
    if (name && !names.includes(name)) names.push(name);
  }
  return names;
}

/** The hashtags of a text as written ("#Family"), each name once, in order of first appearance. */
export function writtenHashtags(text: string): string[] {
  const seen = new Set<string>();
  const written: string[] = [];
  for (const match of text.matchAll(hashtagPattern())) {
    const name = (match[1] ?? "").toLowerCase();
    if (seen.has(name)) continue;
    seen.add(name);
    written.push(match[0]);
  }
  return written;
}

/** The text without its hashtags; the blanks they leave are not collapsed. */
export function withoutHashtags(text: string): string {
  return text.replace(hashtagPattern(), "");
}

/** Runs of whitespace (line breaks included) become one blank; the ends are trimmed. */
export function collapseWhitespace(text: string): string {
  return text.replace(/\s+/gu, " ").trim();
}
