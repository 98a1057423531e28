// A task's title with its hashtags drawn as chips in the colour the task gives them, and the
// people it mentions as mention chips.

import type { CSSProperties, MouseEvent } from "react";
import { clickChip, type ChipClick } from "./chip-clicks";
import { DEFAULT_HASHTAG_COLOR } from "../offline/normalize";
import { titleSegments } from "./entry/title-segments";
import type { Todo } from "@quorvel/domain";

function hashtagColor(todo: Todo, name: string): string {
  const tags = Array.isArray(todo.hashtags) ? (todo.hashtags as { name?: unknown }[]) : [];
  const match = tags.find(
    (tag) => typeof tag?.name === "string" && tag.name.toLowerCase() === name,
  ) as { color?: unknown } | undefined;
  // A tag whose colour is not known yet (a shared task's edit on its way) has none: the default.
  return typeof match?.color === "string" && match.color !== ""
    ? match.color
    : DEFAULT_HASHTAG_COLOR;
}

function mentionNames(todo: Todo): string[] {
  const mentions = Array.isArray(todo.mentions)
    ? (todo.mentions as { display_name?: unknown }[])
    : [];
  return mentions.flatMap((m) => (typeof m?.display_name === "string" ? [m.display_name] : []));
}

/** A chip's click goes to whoever takes it (the quick-add line while it holds text); a chip taken
 * keeps the click from the row and, pressed, leaves the focus (and caret) where it was. */
const chipHandlers = (chip: ChipClick) => ({
  onMouseDown: (event: MouseEvent) => event.preventDefault(),
  onClick: (event: MouseEvent) => {
    if (clickChip(chip)) event.stopPropagation();
  },
});

export function TodoTitle({ todo, title }: { todo: Todo; title: string }) {
  return (
    <span className="todo-title">
      {titleSegments(title, mentionNames(todo)).map((segment, index) =>
        segment.kind === "hashtag" ? (
          <span
            key={index}
            className="todo-hashtag"
            {...chipHandlers({ kind: "hashtag", name: segment.name })}
            style={{ "--tag-color": hashtagColor(todo, segment.name) } as CSSProperties}
          >
            {segment.text}
          </span>
        ) : segment.kind === "mention" ? (
          <span
            key={index}
            className="todo-mention"
            {...chipHandlers({ kind: "mention", name: segment.name })}
          >
            {segment.text}
          </span>
        ) : (
          segment.text
        ),
      )}
    </span>
  );
}
