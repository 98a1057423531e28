// The title's one paragraph read as plain text (a chip is one character), so that the text rules of
// task entry work on it with offsets that map straight to document positions.

import type { EditorState, Transaction } from "@tiptap/pm/state";
import { CHIP_CHAR, HASHTAG_CHIP, hashtagsToChip } from "./title-content";

/** Where the paragraph's content starts in the document. */
export const TEXT_START = 1;

export function paragraphText(state: EditorState): string {
  const paragraph = state.doc.firstChild;
  if (!paragraph) return "";
  return state.doc.textBetween(TEXT_START, TEXT_START + paragraph.content.size, "", CHIP_CHAR);
}

/** The caret as an offset in the paragraph's text, or null for a range selection. */
export function caretOffset(state: EditorState): number | null {
  const { selection } = state;
  return selection.empty ? selection.head - TEXT_START : null;
}

/** Turns hashtags into chips: those the caret has left behind, or (with `all`) every standing
 * one. Returns null when there is nothing to turn. */
export function chipHashtags(state: EditorState, all: boolean): Transaction | null {
  const caret = all ? null : caretOffset(state);
  if (!all && caret === null) return null;
  const ranges = hashtagsToChip(paragraphText(state), caret);
  if (ranges.length === 0) return null;
  const tr = state.tr;
  const chip = state.schema.nodes[HASHTAG_CHIP];
  if (!chip) return null;
  // From the end, so that earlier offsets stay valid.
  for (const range of [...ranges].reverse()) {
    tr.replaceWith(
      TEXT_START + range.from,
      TEXT_START + range.to,
      chip.create({ name: range.name }),
    );
  }
  return tr;
}
