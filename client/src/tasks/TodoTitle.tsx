// A task's title with its hashtags drawn as chips in the colour the task gives them.

import type { CSSProperties } from "react";
import { DEFAULT_HASHTAG_COLOR } from "../offline/normalize";
import type { Todo } from "@quorvel/domain";

const HASHTAG_PART = /(#[\p{L}\p{N}_-]+)/u;

function hashtagColor(todo: Todo, name: string): string {
  const tags = Array.isArray(todo.hashtags) ? (todo.hashtags as { name?: unknown }[]) : [];
  const match = tags.find(
    (tag) => typeof tag?.name === "string" && tag.name.toLowerCase() === name.toLowerCase(),
  ) as { color?: unknown } | undefined;
  return typeof match?.color === "string" ? match.color : DEFAULT_HASHTAG_COLOR;
}

export function TodoTitle({ todo, title }: { todo: Todo; title: string }) {
  const parts = title.split(HASHTAG_PART);
  return (
    <span className="todo-title">
      {parts.map((part, index) =>
        index % 2 === 1 ? (
          <span
            key={index}
            className="todo-hashtag"
            style={{ "--tag-color": hashtagColor(todo, part.slice(1)) } as CSSProperties}
          >
            {part}
          </span>
        ) : (
          part
        ),
      )}
    </span>
  );
}
