// Which task an open dialog follows in the lists: by id, subtasks included, and by client id once
// a task created on this device has been given the service's id.

import type { Todo, TodoLists } from "@quorvel/domain";
import { describe, expect, it } from "vitest";
import { findTodo } from "./use-task-details";

const subtask: Todo = { id: 31, client_id: "c-31", title: "Bake", created_at: "", position: 0 };
const parent: Todo = {
  id: 30,
  client_id: "c-30",
  title: "Party",
  created_at: "",
  position: 0,
  subtasks: [subtask],
};
const done: Todo = { id: 40, client_id: "c-40", title: "Old", created_at: "", position: 1 };
const lists: TodoLists = { active: [parent], completed: [done] };

describe("the task an open dialog follows", () => {
  it.each([
    ["a top-level task by id", 30, null, "Party"],
    ["a subtask by id", 31, null, "Bake"],
    ["a completed task", 40, null, "Old"],
    ["a task whose local id became the service's", -5, "c-30", "Party"],
    ["a subtask whose id changed", -6, "c-31", "Bake"],
    ["a task that left the lists", 99, "c-99", null],
    ["an unknown id without a client id", -5, null, null],
  ])("%s", (_case, id, clientId, title) => {
    expect(findTodo(lists, id, clientId)?.title ?? null).toBe(title);
  });
});
