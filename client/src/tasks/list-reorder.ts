// The order the user dragged into place shows at once: every open task takes its index in the new
// order as its position, and the list is sorted by the active order.

import { sortActive, type Todo, type TodoLists } from "@quorvel/domain";

/** Every open task, own or shared, takes its index in the new order as its position. */
export function withOrder(lists: TodoLists, todoIds: readonly number[]): TodoLists {
  const index = new Map(todoIds.map((id, i) => [id, i]));
  const reorder = (todo: Todo): Todo => {
    const position = index.get(todo.id);
    if (position === undefined || todo.is_completed || todo.is_dropped) return todo;
    return { ...todo, position };
  };
  // The open tasks follow their new positions; finished ones stay below by their completion.
  return { active: sortActive(lists.active.map(reorder)), completed: lists.completed };
}
