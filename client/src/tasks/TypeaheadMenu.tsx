// The suggestion menu under the quick-add line's caret: a listbox the field controls as a combobox.
// The field keeps the focus; the highlighted option is announced through aria-activedescendant.

import { useLayoutEffect, useRef, type CSSProperties } from "react";
import { useTranslation } from "react-i18next";
import { caretRect } from "./caret-coordinates";
import type { TypeaheadMenuState } from "./use-entry-typeahead";
import "./typeahead.css";

/** The gap between the caret's line and the menu. */
const GAP = 8;

export function TypeaheadMenu({ menu }: { menu: TypeaheadMenuState | null }) {
  const { t } = useTranslation("common");
  const list = useRef<HTMLUListElement>(null);
  const field = menu?.field;
  const caret = menu?.caret ?? 0;
  const highlight = menu?.highlight ?? -1;

  // Placed after layout, from the field as it is now: under the caret, kept inside its holder.
  useLayoutEffect(() => {
    const element = list.current;
    const input = field?.current;
    const holder = element?.offsetParent;
    if (!element || !input || !holder) return;
    const at = caretRect(input, caret);
    const box = input.getBoundingClientRect();
    const frame = holder.getBoundingClientRect();
    const left = Math.min(Math.max(at.left, box.left), box.right) - frame.left;
    const widest = frame.width - element.offsetWidth;
    element.style.left = `${Math.max(0, Math.min(left, widest))}px`;
    element.style.top = `${at.top + at.height + GAP - frame.top}px`;
  });

  useLayoutEffect(() => {
    if (highlight < 0) return;
    list.current?.children[highlight]?.scrollIntoView({ block: "nearest" });
  }, [highlight]);

  if (!menu) return null;
  return (
    <ul
      ref={list}
      id={menu.listId}
      role="listbox"
      className="typeahead-menu"
      aria-label={
        menu.kind === "hashtag"
          ? t("tasks.typeahead.hashtags", "Hashtag suggestions")
          : t("tasks.typeahead.people", "People to mention")
      }
    >
      {menu.entries.map((entry, index) => (
        <li
          key={entry.id}
          id={entry.id}
          role="option"
          aria-selected={index === menu.highlight}
          className="typeahead-option"
          // The field keeps the focus (and its caret) while an option is clicked.
          onMouseDown={(event) => event.preventDefault()}
          onClick={() => menu.take(index)}
        >
          {entry.kind === "hashtag" ? (
            <>
              <span
                className="typeahead-swatch"
                aria-hidden="true"
                style={{ "--tag-color": entry.color } as CSSProperties}
              />
              <span className="typeahead-label">#{entry.label}</span>
            </>
          ) : (
            <>
              <span className="typeahead-initial" aria-hidden="true">
                {Array.from(entry.label)[0]?.toUpperCase() ?? "@"}
              </span>
              <span className="typeahead-label">{entry.label}</span>
            </>
          )}
        </li>
      ))}
    </ul>
  );
}
