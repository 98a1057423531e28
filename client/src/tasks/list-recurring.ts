// Optimistic changes for recurring tasks. Completing or dismissing today's occurrence moves the
// template's last occurrence to that day and re-opens its subtasks for the next one; un-completing
// removes the completed instance and moves the template back to its latest remaining instance.

import { subtaskProgress, type Todo, type TodoLists } from "@quorvel/domain";

const withoutId = (list: Todo[], id: unknown) => list.filter((todo) => todo.id !== id);

function withOccurrence(template: Todo, lastOccurrence: string | null): Todo {
  const recurrence = template.recurrence ? { ...template.recurrence } : null;
  if (recurrence) {
    if (lastOccurrence === null) delete recurrence.last_occurrence_date;
    else recurrence.last_occurrence_date = lastOccurrence;
  }
  return { ...template, recurrence };
}

function reopenSubtasks(template: Todo): Todo {
  if (!Array.isArray(template.subtasks)) return template;
  const subtasks = template.subtasks.map((subtask) =>
    subtask.is_dropped || !subtask.is_completed
      ? subtask
      : { ...subtask, is_completed: false, completed_at: null, completed_by_user_id: null },
  );
  return { ...template, subtasks, subtask_progress: subtaskProgress(subtasks) };
}

const mapTask = (lists: TodoLists, id: unknown, change: (todo: Todo) => Todo): TodoLists => ({
  active: lists.active.map((todo) => (todo.id === id ? change(todo) : todo)),
  completed: lists.completed.map((todo) => (todo.id === id ? change(todo) : todo)),
});

/** Today's occurrence of a template is done (completed or dismissed). */
export function withOccurrenceDone(
  lists: TodoLists,
  templateId: unknown,
  localDate: string,
): TodoLists {
  return mapTask(lists, templateId, (template) =>
    reopenSubtasks(withOccurrence(template, localDate)),
  );
}

/** The service's completed instance joins the front of both lists. */
export function withCompletedInstance(lists: TodoLists, instance: Todo): TodoLists {
  return {
    active: [instance, ...withoutId(lists.active, instance.id)],
    completed: [instance, ...withoutId(lists.completed, instance.id)],
  };
}

/**
 * The instance leaves both lists; its template's last occurrence becomes the latest occurrence
 * among the template's other instances still listed, or none.
 */
export function withInstanceRemoved(lists: TodoLists, instance: Todo): TodoLists {
  const active = withoutId(lists.active, instance.id);
  const completed = withoutId(lists.completed, instance.id);
  const templateId = instance.parent_recurring_id;
  if (templateId === null || templateId === undefined) return { active, completed };
  let latest: string | null = null;
  const seen = new Set<unknown>();
  for (const todo of [...active, ...completed]) {
    if (seen.has(todo.id)) continue;
    seen.add(todo.id);
    if (todo.parent_recurring_id !== templateId || typeof todo.occurrence_date !== "string")
      continue;
    if (latest === null || todo.occurrence_date > latest) latest = todo.occurrence_date;
  }
  return mapTask({ active, completed }, templateId, (template) => withOccurrence(template, latest));
}
