// The small line icons of a task card (16-unit grid, drawn with the current colour).

import type { StatusIconName } from "../task-details/status-icon";
import type { DescriptionKind } from "./card-rules";

export type CardIconName =
  | StatusIconName
  | DescriptionKind
  | "lock"
  | "subtasks"
  | "comment"
  | "clock"
  | "pin"
  | "unpin"
  | "wontDo";

const PATHS: Record<CardIconName, string[]> = {
  repeat: ["M3 7a5 5 0 019-2.5M13 9a5 5 0 01-9 2.5", "M12 2v3h-3M4 14v-3h3"],
  inbox: ["M2.5 9l2-5.5h7l2 5.5v4h-11z", "M2.5 9h3.5l1 1.5h2l1-1.5h3.5"],
  calendar: ["M3 4.5h10v9H3z", "M3 7.5h10M6 3v3M10 3v3"],
  range: ["M2.5 8h11", "M4.5 5.5L2 8l2.5 2.5M11.5 5.5L14 8l-2.5 2.5"],
  sparkles: [
    "M8 2.5l1.3 3.2 3.2 1.3-3.2 1.3L8 11.5 6.7 8.3 3.5 7l3.2-1.3z",
    "M12.5 11v3M11 12.5h3",
  ],
  image: ["M2.5 3.5h11v9h-11z", "M4.5 11l3-3 2 2 1.5-1.5 2 2"],
  link: [
    "M7 9a2.5 2.5 0 003.5 0l2-2A2.5 2.5 0 009 3.5l-.7.7",
    "M9 7a2.5 2.5 0 00-3.5 0l-2 2A2.5 2.5 0 007 12.5l.7-.7",
  ],
  text: ["M3 4h10M3 7h10M3 10h7M3 13h5"],
  lock: ["M3.5 7h9v6.5h-9z", "M5.5 7V5a2.5 2.5 0 015 0v2"],
  subtasks: ["M3 3.5v7h3M3 6.5h3", "M7.5 6.5h5.5M7.5 10.5h5.5"],
  comment: ["M2.5 3.5h11v7.5H7l-3 2.5v-2.5H2.5z"],
  clock: ["M8 2.5a5.5 5.5 0 110 11 5.5 5.5 0 010-11z", "M8 5v3l2 1.5"],
  pin: ["M6 2.5h4M7 2.5v4L4.5 9h7L9 6.5v-4M8 9v4.5"],
  unpin: ["M6 2.5h4M7 2.5v4L4.5 9h7L9 6.5v-4M8 9v4.5", "M2.5 2.5l11 11"],
  wontDo: ["M8 2.5a5.5 5.5 0 110 11 5.5 5.5 0 010-11z", "M4.2 11.8l7.6-7.6"],
};

export function CardIcon({ name }: { name: CardIconName }) {
  return (
    <svg className="card-icon" viewBox="0 0 16 16" aria-hidden="true" data-icon={name}>
      {PATHS[name].map((d) => (
        <path key={d} d={d} />
      ))}
    </svg>
  );
}
