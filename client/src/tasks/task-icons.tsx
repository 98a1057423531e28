// The icons a task can carry. The circle is the default and is stored as no icon (null).

import type { ReactElement } from "react";

export const TASK_ICONS = [
  "circle",
  "star",
  "heart",
  "flag",
  "zap",
  "flame",
  "bookmark",
  "bell",
] as const;
export type TaskIcon = (typeof TASK_ICONS)[number];

const SHAPES: Record<TaskIcon, ReactElement> = {
  circle: <circle cx="12" cy="12" r="8" />,
  star: (
    <polygon points="12 3.5 14.6 9 20.5 9.6 16 13.6 17.3 19.5 12 16.5 6.7 19.5 8 13.6 3.5 9.6 9.4 9" />
  ),
  heart: (
    <path d="M12 19.5s-7.5-4.4-7.5-9.6A4.1 4.1 0 0 1 12 7.6a4.1 4.1 0 0 1 7.5 2.3c0 5.2-7.5 9.6-7.5 9.6z" />
  ),
  flag: <path d="M6 21V4m0 0h11.5l-2.5 4.5 2.5 4.5H6" />,
  zap: <polygon points="13.5 2.5 5 13.5 11.5 13.5 10.5 21.5 19 10.5 12.5 10.5" />,
  flame: (
    <path d="M12 21.5c-3.6 0-6.5-2.6-6.5-6.2 0-3.7 2.9-5.6 4-9.3 1 1.8 2.1 2.7 2.6 3.8 1-1.9 1.3-4.4.6-6.8 4 2.2 6.8 6.8 6.8 11.6 0 4.3-3.2 6.9-7.5 6.9z" />
  ),
  bookmark: <path d="M7 3.5h10v17l-5-3.8-5 3.8z" />,
  bell: <path d="M6 16.5V11a6 6 0 0 1 12 0v5.5l1.5 2h-15zm4 3.5a2 2 0 0 0 4 0" />,
};

/** The stored value of a chosen icon: null for the circle or anything unknown. */
export const storedIcon = (icon: string | null): TaskIcon | null =>
  icon && icon !== "circle" && (TASK_ICONS as readonly string[]).includes(icon)
    ? (icon as TaskIcon)
    : null;

export function TaskIconShape({ icon, className }: { icon: string | null; className?: string }) {
  const known = storedIcon(icon) ?? "circle";
  return (
    <svg className={className} viewBox="0 0 24 24" aria-hidden="true" data-icon={known}>
      {SHAPES[known]}
    </svg>
  );
}
