// The tasks finished today that the Done tab, the sidebar and the timeline show: own tasks of the
// completed list and completed subtasks of own tasks, then (once the shared list is read) shared
// tasks and their subtasks — each id once, newest first.

import {
  localDayOfTimestamp,
  sortCompletion,
  type Day,
  type Todo,
  type TodoLists,
} from "@quorvel/domain";

const completedOn = (todo: Todo, today: Day): boolean =>
  todo.is_completed === true && localDayOfTimestamp(todo.completed_at) === today;

const subtasksOf = (todo: Todo): Todo[] => (Array.isArray(todo.subtasks) ? todo.subtasks : []);

export function doneTodayItems(
  lists: Readonly<TodoLists>,
  today: Day,
  shared: readonly Todo[] = [],
): Todo[] {
  const seen = new Set<number>();
  const items: Todo[] = [];
  const take = (todo: Todo) => {
    if (seen.has(todo.id) || !completedOn(todo, today)) return;
    seen.add(todo.id);
    items.push(todo);
  };
  for (const todo of lists.completed) take(todo);
  for (const parent of [...lists.active, ...lists.completed]) subtasksOf(parent).forEach(take);
  for (const todo of shared) {
    take(todo);
    subtasksOf(todo).forEach(take);
  }
  return sortCompletion(items);
}
