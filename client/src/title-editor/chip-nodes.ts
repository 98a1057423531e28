// The two atomic chips of a title: a hashtag (its tag, lower-cased) and a mention (the person's id
// and display name). Being atoms, they are deleted and stepped over as one unit and never edited
// from inside.

import { mergeAttributes, Node } from "@tiptap/core";
import { HASHTAG_CHIP, MENTION_CHIP } from "./title-content";

export interface HashtagChipOptions {
  /** The colour of a tag, by its lower-cased name. */
  colorOf: (name: string) => string;
}

export const HashtagChip = Node.create<HashtagChipOptions>({
  name: HASHTAG_CHIP,
  group: "inline",
  inline: true,
  atom: true,
  selectable: false,
  addOptions: () => ({ colorOf: () => "currentColor" }),
  addAttributes: () => ({
    name: {
      default: "",
      parseHTML: (element) => (element.getAttribute("data-hashtag") ?? "").toLowerCase(),
      renderHTML: (attributes) => ({ "data-hashtag": attributes.name }),
    },
  }),
  parseHTML: () => [{ tag: "span[data-hashtag]" }],
  renderHTML({ node, HTMLAttributes }) {
    const name = String(node.attrs.name);
    const style = `--tag-color: ${this.options.colorOf(name)}`;
    return [
      "span",
      mergeAttributes(HTMLAttributes, { class: "title-chip hashtag", style }),
      `#${name}`,
    ];
  },
  renderText: ({ node }) => `#${String(node.attrs.name)}`,
});

export const MentionChip = Node.create({
  name: MENTION_CHIP,
  group: "inline",
  inline: true,
  atom: true,
  selectable: false,
  addAttributes: () => ({
    id: {
      default: null,
      parseHTML: (element) => Number(element.getAttribute("data-mention-id")) || null,
      renderHTML: (attributes) => ({ "data-mention-id": attributes.id }),
    },
    name: {
      default: "",
      parseHTML: (element) => element.getAttribute("data-mention-name") ?? "",
      renderHTML: (attributes) => ({ "data-mention-name": attributes.name }),
    },
  }),
  parseHTML: () => [{ tag: "span[data-mention-id]" }],
  renderHTML: ({ node, HTMLAttributes }) => [
    "span",
    mergeAttributes(HTMLAttributes, { class: "title-chip mention" }),
    `@${String(node.attrs.name)}`,
  ],
  renderText: ({ node }) => `@${String(node.attrs.name)}`,
});
