// The shape of the task list as the screens hold it in the query cache.

import type { JsonObject } from "../offline";

export type { Privacy } from "../offline/encryption";

export type TodoRecord = JsonObject;

export interface TodoLists {
  active: TodoRecord[];
  completed: TodoRecord[];
}

export const EMPTY_TODO_LISTS: TodoLists = { active: [], completed: [] };

export const isOpen = (todo: TodoRecord) => !todo.is_completed && !todo.is_dropped;
