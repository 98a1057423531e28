// A title and the editor's document: the saved text becomes one paragraph of text, hashtag chips
// and mention chips; the document becomes the text again with the chips written out.

import type { JSONContent } from "@tiptap/core";
import { hashtagNames } from "../tasks/hashtags";
import type { Person } from "../tasks/entry/mentions";
import { titleSegments } from "../tasks/entry/title-segments";
import type { TitleSave } from "./title-patch";

export const HASHTAG_CHIP = "hashtagChip";
export const MENTION_CHIP = "mentionChip";
/** How a chip reads in the paragraph's plain text: one character, so offsets match positions. */
export const CHIP_CHAR = "\uFFFC";

/** Line breaks (and the blanks around them) become one blank: a title is one line. */
export const oneLine = (text: string) => text.replace(/\s*[\r\n]+\s*/gu, " ");

/** The document for a saved title; mentions are recognised for the task's mentioned people. */
export function titleContent(title: string, mentions: readonly Person[]): JSONContent {
  const names = mentions.map((person) => person.display_name);
  const content: JSONContent[] = titleSegments(oneLine(title), names).map((segment) => {
    if (segment.kind === "hashtag") return { type: HASHTAG_CHIP, attrs: { name: segment.name } };
    if (segment.kind === "mention") {
      const person = mentions.find((p) => p.display_name === segment.name);
      return { type: MENTION_CHIP, attrs: { id: person?.id ?? null, name: segment.name } };
    }
    return { type: "text", text: segment.text };
  });
  return { type: "doc", content: [{ type: "paragraph", ...(content.length ? { content } : {}) }] };
}

/** The text of a document with its chips written out (`#tag`, `@display name`), the mentioned
 * people's ids and names each once, and the title's hashtag names. */
export function serialiseTitle(doc: JSONContent): TitleSave {
  let text = "";
  const mentionIds: number[] = [];
  const mentionNames: string[] = [];
  const visit = (node: JSONContent) => {
    if (node.type === "text") text += node.text ?? "";
    else if (node.type === HASHTAG_CHIP) text += `#${String(node.attrs?.name ?? "")}`;
    else if (node.type === MENTION_CHIP) {
      const name = String(node.attrs?.name ?? "");
      const id = node.attrs?.id;
      text += `@${name}`;
      if (typeof id === "number" && !mentionIds.includes(id)) {
        mentionIds.push(id);
        mentionNames.push(name);
      }
    } else if (node.type === "paragraph" && text !== "") text += " ";
    node.content?.forEach(visit);
  };
  visit(doc);
  const title = oneLine(text).trim();
  return { title, hashtags: hashtagNames(title), mentionIds, mentionNames };
}

export interface ChipRange {
  /** Offsets in the paragraph's text, the "#" included. */
  from: number;
  to: number;
  /** The tag, lower-cased. */
  name: string;
}

const STANDING_HASHTAG = /(^|\s)(#[\p{L}\p{N}_-]+)(?=\s|$)/gu;

/** The hashtags of a paragraph's text that become chips. With a caret, only those followed by
 * whitespace that the caret is not inside (the one being typed stays text); without one, every
 * hashtag standing at the start or after whitespace and followed by whitespace or the end. */
export function hashtagsToChip(text: string, caret: number | null): ChipRange[] {
  const ranges: ChipRange[] = [];
  for (const match of text.matchAll(STANDING_HASHTAG)) {
    const tag = match[2] ?? "";
    const from = (match.index ?? 0) + (match[1] ?? "").length;
    const to = from + tag.length;
    if (caret !== null && (to === text.length || (caret > from && caret <= to))) continue;
    ranges.push({ from, to, name: tag.slice(1).toLowerCase() });
  }
  return ranges;
}
