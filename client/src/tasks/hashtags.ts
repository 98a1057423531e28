// Hashtags written inline in a title: "#" and a tag of letters, digits, "_" or "-".

const HASHTAG = /#([\p{L}\p{N}_-]+)/gu;

/** The tag names of a text: lower-cased, without the number sign, each once, in order. */
export function hashtagNames(text: string): string[] {
  const names: string[] = [];
  for (const match of text.matchAll(HASHTAG)) {
    const name = (match[1] ?? "").toLowerCase();
    if (name && !names.includes(name)) names.push(name);
  }
  return names;
}
