// The marks of the done-today timeline: own tasks and subtasks finished today (completed, or
// dropped), shared ones, and friends' finished items, merged so that one finished thing is drawn
// once even when it reaches the screen by more than one list.

import {
  localDayOfTimestamp,
  parseTimestamp,
  type Day,
  type Todo,
  type TodoLists,
} from "@quorvel/domain";

export const MASKED_TITLE = "\u2022\u2022\u2022\u2022\u2022";

export interface TimelineMark {
  id: string;
  kind: "own" | "shared" | "friend";
  /** Milliseconds of the finish. */
  at: number;
  /** Minute of the local day, 0–1439. */
  minute: number;
  title: string;
  /** Up to three hashtag colours. */
  colors: string[];
  icon: string | null;
  /** Set when someone other than the user completed it: drawn as a ring. */
  byOther: boolean;
  /** Who completed it, when known. */
  completerName: string | null;
  /** A friend's summary, when the friend lets summaries be seen. */
  summary?: string | null;
}

export interface MarkContext {
  today: Day;
  /** The signed-in user's id; completions by anyone else are theirs. */
  userId: number | null;
  /** Whether private titles can be read (the passphrase is known). */
  hasKey: boolean;
}

export const minuteOfDay = (ms: number): number => {
  const date = new Date(ms);
  return date.getHours() * 60 + date.getMinutes();
};

function finishedAt(todo: Todo): string | null | undefined {
  if (todo.is_dropped) return todo.dropped_at;
  return todo.is_completed ? todo.completed_at : null;
}

function hashtagColors(todo: Todo): string[] {
  const tags = Array.isArray(todo.hashtags) ? (todo.hashtags as { color?: unknown }[]) : [];
  return tags
    .map((tag) => tag?.color)
    .filter((color): color is string => typeof color === "string" && color !== "")
    .slice(0, 3);
}

function toMark(todo: Todo, id: string, kind: "own" | "shared", context: MarkContext) {
  const stamp = finishedAt(todo);
  const at = parseTimestamp(stamp);
  if (at === null || localDayOfTimestamp(stamp) !== context.today) return null;
  const completerId = todo.completed_by_user_id;
  const byOther = !todo.is_dropped && completerId != null && completerId !== context.userId;
  const named =
    todo.completed_by_display_name || (kind === "shared" ? todo.sharer_display_name : null);
  const locked = todo.privacy === "private" && !context.hasKey;
  const mark: TimelineMark = {
    id,
    kind,
    at,
    minute: minuteOfDay(at),
    title: locked ? MASKED_TITLE : typeof todo.title === "string" ? todo.title : "",
    colors: hashtagColors(todo),
    icon: typeof todo.icon === "string" && todo.icon !== "" ? todo.icon : null,
    byOther,
    completerName: completerId != null || byOther ? (named ?? null) : null,
  };
  return mark;
}

const subtasksOf = (todo: Todo): Todo[] => (Array.isArray(todo.subtasks) ? todo.subtasks : []);

/** Own tasks (top-level of both lists) and their subtasks finished today, each id once. */
export function ownMarks(lists: Readonly<TodoLists>, context: MarkContext): TimelineMark[] {
  const seen = new Set<number>();
  const marks: TimelineMark[] = [];
  const take = (todo: Todo) => {
    if (seen.has(todo.id)) return;
    seen.add(todo.id);
    const mark = toMark(todo, String(todo.id), "own", context);
    if (mark) marks.push(mark);
  };
  for (const todo of [...lists.active, ...lists.completed]) {
    if (todo.sharer_display_name !== undefined) continue;
    take(todo);
    subtasksOf(todo).forEach(take);
  }
  return marks;
}

/** Shared tasks finished today and their subtasks completed today, ids `shared-{id}`. */
export function sharedMarks(shared: readonly Todo[], context: MarkContext): TimelineMark[] {
  const marks: TimelineMark[] = [];
  for (const task of shared) {
    const sharer = task.sharer_display_name;
    const own = toMark(task, `shared-${task.id}`, "shared", context);
    if (own) marks.push(own);
    for (const sub of subtasksOf(task)) {
      if (!sub.is_completed) continue;
      const mark = toMark(
        { sharer_display_name: sharer, ...sub },
        `shared-${sub.id}`,
        "shared",
        context,
      );
      if (mark) marks.push(mark);
    }
  }
  return marks;
}

const trailingNumber = (id: string): string | null => /(\d+)$/.exec(id)?.[1] ?? null;

/** Shared marks first, then own and friend marks whose trailing number is not yet taken; marks
 * whose id ends in no number are kept once each. */
export function mergeMarks(
  shared: readonly TimelineMark[],
  own: readonly TimelineMark[],
  friends: readonly TimelineMark[] = [],
): TimelineMark[] {
  const numbers = new Set<string>();
  const ids = new Set<string>();
  const merged: TimelineMark[] = [];
  for (const mark of [...shared, ...own, ...friends]) {
    const number = trailingNumber(mark.id);
    if (number === null ? ids.has(mark.id) : numbers.has(number)) continue;
    if (number === null) ids.add(mark.id);
    else numbers.add(number);
    merged.push(mark);
  }
  return merged;
}
