// The title editor's own typing rules: a "#" typed in front of a word opens a tag instead of
// glueing itself to the word, hashtags the caret has left become chips, and the text stays on one
// line whatever is pasted or dropped.

import { Extension } from "@tiptap/core";
import { Fragment, Slice, type Node as ProseMirrorNode } from "@tiptap/pm/model";
import { Plugin, PluginKey, TextSelection } from "@tiptap/pm/state";
import { chipHashtags, paragraphText, TEXT_START } from "./editor-text";
import { HASHTAG_CHIP, MENTION_CHIP, oneLine } from "./title-content";

const chipText = (leaf: ProseMirrorNode) =>
  leaf.type.name === HASHTAG_CHIP
    ? `#${String(leaf.attrs.name)}`
    : leaf.type.name === MENTION_CHIP
      ? `@${String(leaf.attrs.name)}`
      : "";
const isBlank = (char: string | undefined) => char !== undefined && /\s/u.test(char);

export const TitleBehaviour = Extension.create({
  name: "titleBehaviour",
  addProseMirrorPlugins: () => [
    new Plugin({
      key: new PluginKey("titleBehaviour"),
      appendTransaction(transactions, _old, state) {
        if (!transactions.some((tr) => tr.docChanged || tr.selectionSet)) return null;
        return chipHashtags(state, false);
      },
      props: {
        handleTextInput(view, from, to, text) {
          if (text !== "#" || from !== to) return false;
          const line = paragraphText(view.state);
          const at = from - TEXT_START;
          const startsTag = at === 0 || isBlank(line[at - 1]);
          const before = line[at];
          if (!startsTag || before === undefined || isBlank(before)) return false;
          // "# " with the caret after the "#": the word after it stays a word of its own.
          const tr = view.state.tr.insertText("# ", from, to);
          view.dispatch(tr.setSelection(TextSelection.create(tr.doc, from + 1)));
          return true;
        },
        transformPastedText: (text) => oneLine(text),
        // Content of more than one block (pasted HTML, a drop): its text on one line, with chips
        // written out; they turn into chips again as the hashtag rules say.
        transformPasted(slice, view) {
          const { content, openStart, openEnd } = slice;
          let inline = true;
          content.forEach((node) => (inline &&= node.isInline));
          const openParagraph =
            content.childCount === 1 && content.firstChild?.type.name === "paragraph";
          if (inline || (openParagraph && openStart > 0 && openEnd > 0)) return slice;
          const line = oneLine(content.textBetween(0, content.size, " ", chipText)).trim();
          if (line === "") return Slice.empty;
          return new Slice(Fragment.from(view.state.schema.text(line)), 0, 0);
        },
      },
    }),
  ],
});
