// The two orders every list of tasks uses: finished tasks by finish time, newest first; open
// tasks by their manual position.

import { isOpenTodo, type Todo } from "@quorvel/domain";

const time = (value: unknown): number => {
  if (typeof value !== "string" || value === "") return 0;
  const zoned = /(Z|[+-]\d\d:?\d\d)$/.test(value) ? value : `${value}Z`;
  const parsed = Date.parse(zoned);
  return Number.isNaN(parsed) ? 0 : parsed;
};

export const timestamp = time;

/** The parser the comparisons use; a sort swaps in a caching one. */
let activeTime = time;

const numberOr = (value: unknown, fallback: number) =>
  typeof value === "number" && Number.isFinite(value) ? value : fallback;

function finishTime(todo: Todo): number {
  const finished = todo.is_dropped ? todo.dropped_at : todo.completed_at;
  return activeTime(finished) || activeTime(todo.created_at);
}

export function compareCompletion(a: Todo, b: Todo): number {
  return (
    finishTime(b) - finishTime(a) ||
    activeTime(b.created_at) - activeTime(a.created_at) ||
    numberOr(b.id, 0) - numberOr(a.id, 0)
  );
}

export function compareActive(a: Todo, b: Todo): number {
  const openA = isOpenTodo(a);
  const openB = isOpenTodo(b);
  if (openA !== openB) return openA ? -1 : 1;
  if (!openA) return compareCompletion(a, b);
  const positionA = numberOr(a.position, Infinity);
  const positionB = numberOr(b.position, Infinity);
  if (positionA !== positionB) return positionA < positionB ? -1 : 1;
  return (
    activeTime(b.created_at) - activeTime(a.created_at) || numberOr(b.id, 0) - numberOr(a.id, 0)
  );
}

/** Sorts with the timestamps parsed once per task rather than once per comparison. */
function sortWithParsedTimes<T extends Todo>(
  todos: T[],
  compare: (a: Todo, b: Todo) => number,
): T[] {
  const parsed = new Map<unknown, number>();
  const cachedTime = (value: unknown) => {
    let result = parsed.get(value);
    if (result === undefined) {
      result = time(value);
      parsed.set(value, result);
    }
    return result;
  };
  activeTime = cachedTime;
  try {
    return todos.sort(compare);
  } finally {
    activeTime = time;
  }
}

export const sortActive = <T extends Todo>(todos: T[]) => sortWithParsedTimes(todos, compareActive);
export const sortCompletion = <T extends Todo>(todos: T[]) =>
  sortWithParsedTimes(todos, compareCompletion);
