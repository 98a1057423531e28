// A title split for display: plain text, hashtag chips and mention chips.

import { longestFirst, mentionAt } from "./mentions";

export type TitleSegment =
  | { kind: "text"; text: string }
  /** `name` is the tag lower-cased, `text` as written ("#Family"). */
  | { kind: "hashtag"; text: string; name: string }
  /** `name` is the display name as the task's mentions give it. */
  | { kind: "mention"; text: string; name: string };

const TAG_CHAR = /[\p{L}\p{N}_-]/u;

/** The length of the tag after a "#" at `at`; 0 when none follows. */
function tagLength(text: string, at: number): number {
  let end = at + 1;
  while (end < text.length) {
    const point = text.codePointAt(end) ?? 0;
    const char = String.fromCodePoint(point);
    if (!TAG_CHAR.test(char)) break;
    end += char.length;
  }
  return end - at - 1;
}

/** Splits a title into text, hashtag and mention parts. Mentions are recognised only for the given
 * names (the task's mentioned people), longest first; every hashtag is a chip. */
export function titleSegments(title: string, mentionNames: readonly string[] = []): TitleSegment[] {
  const names = longestFirst(mentionNames);
  const segments: TitleSegment[] = [];
  let plain = "";
  const flush = () => {
    if (plain) segments.push({ kind: "text", text: plain });
    plain = "";
  };
  for (let at = 0; at < title.length;) {
    const char = title[at];
    if (char === "#") {
      const length = tagLength(title, at);
      if (length > 0) {
        flush();
        const text = title.slice(at, at + 1 + length);
        segments.push({ kind: "hashtag", text, name: text.slice(1).toLowerCase() });
        at += 1 + length;
        continue;
      }
    } else if (char === "@" && names.length > 0) {
      const name = mentionAt(title, at, names);
      if (name !== null) {
        flush();
        segments.push({ kind: "mention", text: `@${name}`, name });
        at += 1 + name.length;
        continue;
      }
    }
    plain += char;
    at += 1;
  }
  flush();
  return segments;
}
