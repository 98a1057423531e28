// Copying changed fields onto a cached task or subtask before the store has recorded them, so an
// edit shows at once. Hashtags and mentions arrive as names and ids; the card shows them with the
// colours and display names already known.

import type { Hashtag, Mention, Todo, TodoLists } from "@quorvel/domain";
import { DEFAULT_HASHTAG_COLOR } from "../offline/normalize";

export interface KnownNames {
  /** Colour by lower-cased hashtag name. */
  hashtagColors: ReadonlyMap<string, string>;
  /** Display name by user id. */
  displayNames: ReadonlyMap<number, string>;
}

const hashtagName = (value: unknown): string | null => {
  if (typeof value === "string") return value.replace(/^#/, "");
  if (value && typeof value === "object" && typeof (value as Hashtag).name === "string") {
    return (value as Hashtag).name;
  }
  return null;
};

function shownHashtags(value: unknown, current: Todo, known: KnownNames): Hashtag[] {
  if (!Array.isArray(value)) return [];
  const colors = new Map(known.hashtagColors);
  for (const tag of current.hashtags ?? []) colors.set(tag.name.toLowerCase(), tag.color);
  const result: Hashtag[] = [];
  for (const item of value) {
    const name = hashtagName(item);
    if (!name) continue;
    result.push({ name, color: colors.get(name.toLowerCase()) ?? DEFAULT_HASHTAG_COLOR });
  }
  return result;
}

function shownMentions(value: unknown, current: Todo, known: KnownNames): Mention[] {
  if (!Array.isArray(value)) return [];
  const names = new Map(known.displayNames);
  for (const mention of current.mentions ?? []) names.set(mention.id, mention.display_name);
  const result: Mention[] = [];
  for (const item of value) {
    const id = typeof item === "number" ? item : (item as Partial<Mention> | null)?.id;
    if (typeof id !== "number") continue;
    const given = (item as Partial<Mention> | null)?.display_name;
    const name = names.get(id) ?? (typeof given === "string" ? given : undefined);
    if (name !== undefined) result.push({ id, display_name: name });
  }
  return result;
}

/** The task with the patch's fields as the card should show them. */
export function patchedTodo(todo: Todo, patch: Record<string, unknown>, known: KnownNames): Todo {
  const next: Todo = { ...todo, ...patch, id: todo.id };
  if ("hashtags" in patch) next.hashtags = shownHashtags(patch.hashtags, todo, known);
  if ("mentions" in patch) next.mentions = shownMentions(patch.mentions, todo, known);
  if (patch.privacy === "private") next.mentions = [];
  return next;
}

/** Applies the patch to the task with this id wherever it is shown, as a task or as a subtask. */
export function withFields(
  lists: TodoLists,
  id: unknown,
  patch: Record<string, unknown>,
  known: KnownNames,
): TodoLists {
  const apply = (todo: Todo): Todo => {
    if (todo.id === id) return patchedTodo(todo, patch, known);
    if (!Array.isArray(todo.subtasks) || !todo.subtasks.some((subtask) => subtask.id === id)) {
      return todo;
    }
    return {
      ...todo,
      subtasks: todo.subtasks.map((subtask) =>
        subtask.id === id ? patchedTodo(subtask, patch, known) : subtask,
      ),
    };
  };
  return { active: lists.active.map(apply), completed: lists.completed.map(apply) };
}
