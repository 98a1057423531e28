// The hashtag or mention suggestions under the caret, as a listbox the editor points at with
// aria-activedescendant; the focus stays in the editor while the menu is used.

import type { CSSProperties } from "react";

export interface MenuEntry {
  key: string;
  label: string;
  /** A hashtag's colour; none for people. */
  color?: string;
}

interface Props {
  id: string;
  label: string;
  entries: readonly MenuEntry[];
  highlight: number;
  /** Where the caret's line ends on the screen; the menu sits 8 pixels below it. */
  anchor: { left: number; bottom: number } | null;
  onTake: (index: number) => void;
}

export const optionId = (menuId: string, index: number) => `${menuId}-option-${index}`;

export function SuggestionMenu({ id, label, entries, highlight, anchor, onTake }: Props) {
  const style: CSSProperties = anchor ? { left: anchor.left, top: anchor.bottom + 8 } : {};
  return (
    <ul id={id} role="listbox" aria-label={label} className="title-editor-menu" style={style}>
      {entries.map((entry, index) => (
        <li
          key={entry.key}
          id={optionId(id, index)}
          role="option"
          aria-selected={index === highlight}
          className="title-editor-option"
          // Keeps the focus (and the caret) in the editor.
          onMouseDown={(event) => event.preventDefault()}
          onClick={() => onTake(index)}
        >
          {entry.color && (
            <span className="title-editor-swatch" style={{ background: entry.color }} aria-hidden />
          )}
          {entry.label}
        </li>
      ))}
    </ul>
  );
}
