// A click on a title chip, offered to whoever takes it: the quick-add line inserts the chip's
// markup while it holds text, later the filters take the rest. Rows only call `clickChip`, so
// nothing the line does re-renders them.

export interface ChipClick {
  kind: "hashtag" | "mention";
  /** The tag lower-cased, or the person's display name. */
  name: string;
}

type ChipHandler = (chip: ChipClick) => boolean;

const handlers: ChipHandler[] = [];

/** Registers a handler, asked before those registered earlier; returns its removal. */
export function onChipClick(handler: ChipHandler): () => void {
  handlers.unshift(handler);
  return () => {
    const index = handlers.indexOf(handler);
    if (index !== -1) handlers.splice(index, 1);
  };
}

/** Offers the click to the handlers in turn; true when one took it. */
export function clickChip(chip: ChipClick): boolean {
  return handlers.some((handler) => handler(chip));
}

/** The chip's markup as typed into a line: "#tag" or "@Display Name". */
export const chipMarkup = (chip: ChipClick) => `${chip.kind === "hashtag" ? "#" : "@"}${chip.name}`;
