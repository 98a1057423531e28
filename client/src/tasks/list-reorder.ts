// The order the user dragged into place shows at once: every open task takes its index in the new
// order as its position, and the open tasks are sorted by it.

import type { Todo, TodoLists } from "@quorvel/domain";

/** Every open task, own or shared, takes its index in the new order as its position. */
export function withOrder(lists: TodoLists, todoIds: readonly number[]): TodoLists {
  const index = new Map(todoIds.map((id, i) => [id, i]));
  const reorder = (todo: Todo): Todo => {
    const position = index.get(todo.id);
    if (position === undefined || todo.is_completed || todo.is_dropped) return todo;
    return { ...todo, position };
  };
  const active = lists.active.map(reorder);
  // Open tasks by the new positions (stable for the rest); finished ones stay below in their order.
  const open = active.filter((todo) => !todo.is_completed && !todo.is_dropped);
  const finished = active.filter((todo) => todo.is_completed || todo.is_dropped);
  open.sort((a, b) => (index.get(a.id) ?? Infinity) - (index.get(b.id) ?? Infinity));
  return { active: [...open, ...finished], completed: lists.completed };
}
