// A task's title with its hashtags drawn as chips in the colour the task gives them, and the
// people it mentions as mention chips.

import type { CSSProperties } from "react";
import { DEFAULT_HASHTAG_COLOR } from "../offline/normalize";
import { titleSegments } from "./entry/title-segments";
import type { Todo } from "@quorvel/domain";

function hashtagColor(todo: Todo, name: string): string {
  const tags = Array.isArray(todo.hashtags) ? (todo.hashtags as { name?: unknown }[]) : [];
  const match = tags.find(
    (tag) => typeof tag?.name === "string" && tag.name.toLowerCase() === name,
  ) as { color?: unknown } | undefined;
  return typeof match?.color === "string" ? match.color : DEFAULT_HASHTAG_COLOR;
}

function mentionNames(todo: Todo): string[] {
  const mentions = Array.isArray(todo.mentions)
    ? (todo.mentions as { display_name?: unknown }[])
    : [];
  return mentions.flatMap((m) => (typeof m?.display_name === "string" ? [m.display_name] : []));
}

export function TodoTitle({ todo, title }: { todo: Todo; title: string }) {
  return (
    <span className="todo-title">
      {titleSegments(title, mentionNames(todo)).map((segment, index) =>
        segment.kind === "hashtag" ? (
          <span
            key={index}
            className="todo-hashtag"
            style={{ "--tag-color": hashtagColor(todo, segment.name) } as CSSProperties}
          >
            {segment.text}
          </span>
        ) : segment.kind === "mention" ? (
          <span key={index} className="todo-mention">
            {segment.text}
          </span>
        ) : (
          segment.text
        ),
      )}
    </span>
  );
}
