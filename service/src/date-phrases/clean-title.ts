// Tidies a title after its date phrases were cut out: the words that led into a phrase ("at",
// "on", "v", "do" …) and punctuation left dangling at either end, doubled blanks, and blanks before
// punctuation. Words inside the title are never touched.

const DANGLING_WORDS = [
  // English
  // ("in" and "on" are left alone: "log in", "carry on").
  "at",
  "by",
  "from",
  "until",
  "till",
  "between",
  "during",
  // Czech, with and without accents
  "v",
  "ve",
  "o",
  "na",
  "od",
  "do",
  "mezi",
  "během",
  "behem",
  "dne",
];
const WORDS = DANGLING_WORDS.join("|");
const LEADING_WORD = new RegExp(`^(?:${WORDS})(?=\\s|$)\\s*`, "iu");
const TRAILING_WORD = new RegExp(`(?:^|\\s)(?:${WORDS})$`, "iu");
// Both ends of a range cut out: "between and", "od do".
const EMPTY_RANGE =
  /(?<![\p{L}\p{N}])(?:between\s+and|from\s+to|mezi\s+a|od\s+do)(?![\p{L}\p{N}])/giu;
const EDGE_PUNCTUATION = /^[\s,;:–—-]+|[\s,;:–—-]+$/gu;

export interface CleanedTitle {
  title: string;
  /** What was done, for the client's log. */
  prompt: string;
}

export function cleanTitle(title: string): CleanedTitle {
  const collapsed = title
    .replace(/\s+/gu, " ")
    .replace(/ ([,;:.!?])/gu, "$1")
    .trim();
  const removed: string[] = [];
  let text = collapsed
    .replace(EMPTY_RANGE, (words) => {
      removed.push(words);
      return "";
    })
    .replace(/\s+/gu, " ")
    .trim();
  for (;;) {
    let next = text.replace(EDGE_PUNCTUATION, "");
    const leading = LEADING_WORD.exec(next);
    if (leading && leading[0].length < next.length) {
      removed.push(leading[0].trim());
      next = next.slice(leading[0].length);
    }
    const trailing = TRAILING_WORD.exec(next);
    if (trailing && trailing.index > 0) {
      removed.push(trailing[0].trim());
      next = next.slice(0, trailing.index);
    }
    if (next === text) break;
    text = next;
  }
  if (text === "") return { title: collapsed, prompt: "Nothing would be left; kept as it was." };
  const prompt =
    removed.length > 0
      ? `Removed the dangling words ${removed.map((word) => `"${word}"`).join(", ")}.`
      : "Collapsed whitespace.";
  return { title: text, prompt };
}
